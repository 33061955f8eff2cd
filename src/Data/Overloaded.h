#pragma once

// One visitor from several lambdas, for std::visit over a column's field.
template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

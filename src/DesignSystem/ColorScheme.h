#pragma once

#include <QObject>

// The two appearances every adaptive colour has a value for.
enum class ColorScheme { light, dark };

// The appearance the application currently draws in. One per process, read
// at paint time by every adaptive colour; `Theme` decides it, tests may set
// it directly. Lives on the UI thread.
class ActiveScheme : public QObject {
    Q_OBJECT
public:
    static ActiveScheme& instance();
    static ColorScheme current() { return instance().m_scheme; }

    // Signals only when the scheme really changes.
    void set(ColorScheme scheme);

signals:
    void changed(ColorScheme scheme);

private:
    ActiveScheme() = default;
    ColorScheme m_scheme = ColorScheme::light;
};

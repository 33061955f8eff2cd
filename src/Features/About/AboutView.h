#pragma once

#include "Features/Common/VisibleRefresh.h"

#include <QString>
#include <QWidget>

#include <optional>

class ViewEnvironment;
class QVBoxLayout;

// The about section's screen: the application's name, version and the
// machine it runs on, its principles, the data sources with their live
// availability, the author and the trademark note. Created anew each time
// the section is chosen.
class AboutView final : public QWidget {
    Q_OBJECT

public:
    // What the screen says of the running machine; tests give their own.
    struct Machine {
        QString systemName;              // the OS name and version
        std::optional<QString> model;    // the computer's model, when known
        std::optional<QString> version;  // the application's version
        std::optional<QString> build;    // its build number

        static Machine current();
    };

    explicit AboutView(ViewEnvironment& env, QWidget* parent = nullptr);
    AboutView(ViewEnvironment& env, Machine machine, QWidget* parent = nullptr);

private:
    QWidget* presentationCard();
    QWidget* principles();
    QWidget* authorCard();
    void rebuildSources();

    ViewEnvironment& m_env;
    Machine m_machine;
    QVBoxLayout* m_sources = nullptr;
    // The sources' availability changes with every monitoring round.
    VisibleRefresh m_sourcesRefresh{this, [this] { rebuildSources(); }};
};

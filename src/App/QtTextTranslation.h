#pragma once

#include <QTranslator>

// Qt's own texts (the file dialog, standard buttons, a text field's menu) in
// Spanish, as every other text, whatever the process's locale: Qt's
// translation installed while the object lives. Main thread only.
class QtTextTranslation final {
public:
    QtTextTranslation();
    ~QtTextTranslation();
    QtTextTranslation(const QtTextTranslation&) = delete;
    QtTextTranslation& operator=(const QtTextTranslation&) = delete;

    // Whether Qt's translation was found and installed.
    bool isInstalled() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_installed = false;
};

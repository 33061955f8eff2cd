/*
 * Loads the Spanish qtbase catalogue from Qt's translations folder and installs it on the
 * application; a failed load is logged and leaves nothing to remove.
 */
#include "App/QtTextTranslation.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtTextTranslation::QtTextTranslation()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // QTranslator tries names from specific to general, such as qtbase_es_ES before qtbase_es.
    if (!m_translator.load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                           folder)) {
        Log::app().error(u"No se encontró la traducción de Qt en %{public}s; sus diálogos saldrán en inglés", {folder});
        return;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
}

QtTextTranslation::~QtTextTranslation()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

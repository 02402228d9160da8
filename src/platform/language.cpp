// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void Language::install()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
#ifdef QUIZ_SYSTEM_QT_TRANSLATIONS
    // Built to use Qt's installed catalogue (QUIZ_EMBED_QT_TRANSLATIONS=OFF),
    // from the package that the program's package depends on.
    const QString catalogue
            = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_it.qm");
#else
    // The catalogue is embedded, so no installed translation is needed.
    const QString catalogue = QStringLiteral(":/translations/qtbase_it.qm");
#endif
    if (translator->load(catalogue))
        QCoreApplication::installTranslator(translator);
    else
        qWarning("Quiz Informatica: could not load the toolkit's Italian texts");
}

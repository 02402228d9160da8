// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language.h"

#include <QCoreApplication>
#include <QTranslator>

void Language::install()
{
    // The catalogue is embedded, so no installed translation is needed.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/translations/qtbase_it.qm")))
        QCoreApplication::installTranslator(translator);
    else
        qWarning("Quiz Informatica: could not load the toolkit's Italian texts");
}

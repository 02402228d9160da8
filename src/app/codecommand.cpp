// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/codecommand.h"

#include "platform/hiddeninput.h"
#include "platform/staffcode.h"

#include <QDir>

#include <optional>

namespace CodeCommand {

namespace {
// Always returns 1, so a caller can print the reason and give the exit status in one return
// statement.
int fail(std::FILE *err, const QString &why)
{
    std::fprintf(err, "%s\n", qPrintable(why));
    return 1;
}

// The code, asked twice at a terminal; nothing when the two differ.
std::optional<QString> typed(std::FILE *err)
{
    const std::optional<QString> first
            = HiddenInput::askHidden(QStringLiteral("Nuovo codice del personale: "));
    if (!first)
        return std::nullopt;
    // A code that breaks the rules goes back after one prompt: run() makes the same check and
    // prints the problem, so nobody retypes a code that will be refused.
    if (!StaffCode::problemWithCode(*first).isEmpty())
        return first;
    const std::optional<QString> second = HiddenInput::askHidden(QStringLiteral("Ripetete il codice: "));
    if (!second)
        return std::nullopt;
    if (*first != *second) {
        fail(err, QStringLiteral("I due codici non coincidono: il codice non è cambiato."));
        return std::nullopt;
    }
    return first;
}
} // namespace

// Only the success line goes to `out`; refusals go to `err`, and StaffCode::write() is reached
// only by a code that passed the check.
int run(const QString &path, std::FILE *out, std::FILE *err)
{
    const bool terminal = HiddenInput::fromTerminal();
    const std::optional<QString> code = terminal ? typed(err) : HiddenInput::readLine();
    // At a terminal a mismatch has already been reported by typed(), so a second message here
    // would contradict or repeat it; piped input has had none yet.
    if (!code)
        return terminal
                ? 1
                : fail(err,
                       QStringLiteral("Nessun codice sull'ingresso standard: il codice non è cambiato."));
    // The first check for a piped code, and the one that reports for both ways of input.
    if (const QString problem = StaffCode::problemWithCode(*code); !problem.isEmpty())
        return fail(err, problem + QStringLiteral(" Il codice non è cambiato."));
    if (const QString problem = StaffCode::write(path, *code); !problem.isEmpty())
        return fail(err, problem);
    std::fprintf(
            out, "%s\n",
            qPrintable(QStringLiteral("Codice del personale impostato (%1). Serve per uscire dal chiosco "
                                      "con «Esci».")
                               .arg(QDir::toNativeSeparators(path))));
    return 0;
}

QString howToSet()
{
    return QStringLiteral("Il chiosco non parte senza il codice del personale, che serve per uscirne. "
                          "Impostatelo da un terminale con: quiz-informatica --imposta-codice");
}

} // namespace CodeCommand

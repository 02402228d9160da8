// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/randomsource.h"
#include "core/steadyclock.h"
#include "platform/documentopener.h"
#include "results/resultsrecord.h"
#include "screens/frmtest.h"
#include "screens/services.h"
#include "widgets/messagebox.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

// Message boxes answered in advance. Every box shown is recorded. A box may
// run something while it is "open" (a timer tick, say) before it answers. A
// box for which no answer was set fails the test, and answers No (or OK).
class ScriptedMessageBoxes final : public MessageBoxes
{
public:
    struct Shown
    {
        QString text;
        int flags;
        QString title;
    };

    void answerNext(int reply, std::function<void()> whileOpen = {})
    {
        m_answers.enqueue({reply, std::move(whileOpen)});
    }

    int msgBox(QWidget *, const QString &text, Flags word, const QString &title) override
    {
        // Kept as the standard word, which the tests compare.
        const int flags = word.toInt();
        m_shown.append({text, flags, title});
        if (m_answers.isEmpty()) {
            m_unexpected.append(text);
            QTest::qFail(qPrintable(QStringLiteral("unexpected message box \"%1\" (%2)").arg(text, title)),
                         __FILE__, __LINE__);
            return (flags & 7) == YesNo ? No : Ok;
        }
        const Answer answer = m_answers.dequeue();
        if (answer.whileOpen)
            answer.whileOpen();
        return answer.reply;
    }

    const QList<Shown> &shown() const { return m_shown; }
    const QStringList &unexpected() const { return m_unexpected; }
    qsizetype pending() const { return m_answers.size(); }

private:
    struct Answer
    {
        int reply;
        std::function<void()> whileOpen;
    };
    QQueue<Answer> m_answers;
    QList<Shown> m_shown;
    QStringList m_unexpected;
};

// Hands out the numbers it is fed, then repeats the last one (0 if none).
class FedRandomSource final : public RandomSource
{
public:
    void feed(std::initializer_list<float> values)
    {
        for (float v : values)
            m_values.enqueue(v);
    }

    void seedFromClock() override { ++m_seeds; }
    float next() override
    {
        ++m_taken;
        if (!m_values.isEmpty())
            m_last = m_values.dequeue();
        return m_last;
    }

    int seeds() const { return m_seeds; }
    // How many numbers were asked for, fed or repeated.
    int taken() const { return m_taken; }

private:
    QQueue<float> m_values;
    float m_last = 0.0f;
    int m_seeds = 0;
    int m_taken = 0;
};

class RecordingDocumentOpener final : public DocumentOpener
{
public:
    bool open(const QString &path) override
    {
        m_opened.append(path);
        return true;
    }
    const QStringList &opened() const { return m_opened; }

private:
    QStringList m_opened;
};

// A results record in memory: what reached it, in the order it came, and a
// switch that makes it fail as an unwritable file would.
class ScriptedResultsRecord final : public ResultsRecord
{
public:
    // Every write and check fails with `reason` until recover().
    void failWith(const QString &reason) { m_failure = reason; }
    void recover()
    {
        m_failure.clear();
        m_unsafe = false;
    }
    // As failWith(), the reason being that the file system cannot be
    // written safely.
    void unsafeWith(const QString &reason)
    {
        m_failure = reason;
        m_unsafe = true;
    }
    QString unsafeProblem() const override { return m_unsafe ? m_failure : QString(); }
    // Runs at every attempt to write, before it succeeds or fails.
    void onWrite(std::function<void()> probe) { m_onWrite = std::move(probe); }

    // Everything written, as it would stand in the file after its header.
    const QString &text() const { return m_text; }
    int attempts() const { return m_attempts; }
    QString location() const override { return QStringLiteral("/prova/risultati.csv"); }

protected:
    QString write(const QString &rows) override
    {
        ++m_attempts;
        if (m_onWrite)
            m_onWrite();
        if (m_failure.isEmpty())
            m_text += rows;
        return m_failure;
    }
    QString open() override { return m_failure; }

private:
    std::function<void()> m_onWrite;
    QString m_failure;
    bool m_unsafe = false;
    QString m_text;
    int m_attempts = 0;
};

// The test's clock, which moves only when a case moves it.
class MovedClock final : public SteadyClock
{
public:
    qint64 now() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 0;
};

struct FakeServices
{
    ScriptedMessageBoxes messages;
    FedRandomSource random;
    RecordingDocumentOpener documents;
    ScriptedResultsRecord results;
    MovedClock clock;
    Services services{messages, random, documents, results, clock};

    // A minute of the test goes by on its clock, and its timer comes due.
    void minutePasses(frmtest *test)
    {
        clock.advance(60000);
        test->Tempodisponibile_Timer();
    }
};

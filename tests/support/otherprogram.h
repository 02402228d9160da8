// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Another program on the same X display: a window of xmessage (x11-utils),
// an X client of its own, and xdotool to hand the activation around as
// another program or the candidate's Alt+Tab would.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

class OtherProgram
{
public:
    OtherProgram() = default;
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;
    ~OtherProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Maps the window and waits until the window manager has it.
    bool start(const QString &title = QStringLiteral("altro-programma"))
    {
        m_process.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                         QStringLiteral("+20+20"), QStringLiteral("un altro programma")});
        if (!m_process.waitForStarted())
            return false;
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                       QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QStringLiteral("^%1$").arg(title)});
        m_window = found.split(u'\n', Qt::SkipEmptyParts).value(0);
        return !m_window.isEmpty();
    }

    // The window manager gives this window the activation, and the call
    // returns once it has.
    bool activate() const { return activate(m_window); }
    static bool activate(const QWidget *window) { return activate(QString::number(window->winId())); }
    static bool activate(const QString &window)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    static QString activeWindow() { return xdotool({QStringLiteral("getactivewindow")}).trimmed(); }
    const QString &window() const { return m_window; }

private:
    static QString xdotool(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), arguments);
        if (!p.waitForFinished(20000))
            p.kill();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    QProcess m_process;
    QString m_window;
};

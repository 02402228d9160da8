// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Opens a document with the application the system has registered for it.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;
    // Returns whether the system accepted the request.
    virtual bool open(const QString &path) = 0;
};

class DesktopDocumentOpener final : public DocumentOpener
{
public:
    bool open(const QString &path) override;
};

// Opens the document from a program that has no window system of its own
// (the report, drawn offscreen): on Linux through xdg-open, started apart
// from the program, which the offscreen platform cannot ask the desktop
// for, and false when xdg-open finds nothing that takes the file; on
// Windows through the shell, as DesktopDocumentOpener does.
class DetachedDocumentOpener final : public DocumentOpener
{
public:
    bool open(const QString &path) override;
};

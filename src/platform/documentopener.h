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

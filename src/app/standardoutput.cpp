// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/standardoutput.h"

#include <QString>

#include <cerrno>

namespace StandardOutput {

bool write(std::FILE *to, const QByteArray &bytes)
{
    // With empty `bytes` this is 0 == 0, so the flush alone decides.
    const bool written
            = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to) == std::size_t(bytes.size());
    // Flushed even after a short write; fwrite may only have filled the buffer, so a failure can
    // first show here.
    if (std::fflush(to) == 0 && written)
        return true;
    std::fprintf(stderr, "Impossibile scrivere sull'uscita standard: %s\n", qPrintable(qt_error_string(errno)));
    return false;
}

} // namespace StandardOutput

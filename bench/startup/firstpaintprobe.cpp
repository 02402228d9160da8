// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstpaintprobe.h"

#include "spawn.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

FirstPaintProbe::FirstPaintProbe(const QByteArray &display)
    : m_display(display)
{
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_rootWidth = screen->width_in_pixels;
    m_rootHeight = screen->height_in_pixels;

    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return;
    std::free(xcb_damage_query_version_reply(
            m_connection,
            xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;

    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    m_pidAtom = atom ? atom->atom : 0;
    std::free(atom);

    // Every window created on the root is reported, so it can be watched
    // before anything is drawn into it.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

FirstPaintProbe::~FirstPaintProbe()
{
    xcb_disconnect(m_connection);
}

bool FirstPaintProbe::isReady(QString *error) const
{
    if (xcb_connection_has_error(m_connection)) {
        *error = QStringLiteral("cannot open display %1").arg(QString::fromLocal8Bit(m_display));
        return false;
    }
    if (m_damageEvent < 0) {
        *error = QStringLiteral("the display has no DAMAGE extension");
        return false;
    }
    return true;
}

void FirstPaintProbe::watch(unsigned window)
{
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(m_connection);
}

bool FirstPaintProbe::ownedBy(unsigned window, int pid)
{
    auto known = m_windowPids.constFind(window);
    if (known != m_windowPids.cend())
        return *known == pid;
    int owner = 0;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
    if (reply && xcb_get_property_value_length(reply) == 4)
        owner = int(*static_cast<const std::uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    m_windowPids.insert(window, owner);
    return owner == pid;
}

// Whether the damaged window now shows more than one flat colour. The first
// damage is not always a paint: a window manager that moves a window after
// mapping it (ours re-centres itself once framed) makes the server copy the
// window's unpainted contents, which reports damage too. What the copy
// leaves is the frame's plain background; a first paint of the program
// leaves text and a picture. The damage is repaired, so that the next
// drawing is reported again.
bool FirstPaintProbe::holdsAPicture(const xcb_damage_notify_event_t &damage)
{
    xcb_damage_subtract(m_connection, damage.damage, XCB_NONE, XCB_NONE);
    xcb_get_image_reply_t *image
            = xcb_get_image_reply(m_connection,
                                  xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, damage.drawable, 0,
                                                0, damage.geometry.width, damage.geometry.height, ~0u),
                                  nullptr);
    bool picture = false;
    if (image && image->depth >= 24 && xcb_get_image_data_length(image) >= 4) {
        const auto *pixels = reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(image));
        const int count = xcb_get_image_data_length(image) / 4;
        const std::uint32_t first = pixels[0] & 0xffffff;
        for (int i = 1; i < count && !picture; ++i)
            picture = (pixels[i] & 0xffffff) != first;
    }
    std::free(image);
    return picture;
}

// What the previous run left behind: its windows' destruction and the
// window manager's clean-up.
void FirstPaintProbe::drainEvents()
{
    // A round trip: every event the server has sent so far is then here.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
    m_windowPids.clear();
}

std::optional<FirstPaintProbe::Sample> FirstPaintProbe::measure(const QByteArrayList &argv,
                                                                const QByteArrayList &environment,
                                                                int timeoutMs, QString *error)
{
    drainEvents();
    const Clock::time_point start = Clock::now();
    const pid_t child = Spawn::start(argv, environment);
    if (child <= 0) {
        *error = QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(argv.first()));
        return std::nullopt;
    }

    std::optional<Clock::time_point> painted;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    pollfd display{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    bool exited = false;
    while (!painted && !exited && Clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                watch(reinterpret_cast<xcb_create_notify_event_t *>(event)->window);
            } else if (type == m_damageEvent && !painted) {
                const Clock::time_point now = Clock::now();
                const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                // A window as large as the whole screen is the kiosk's
                // backdrop, drawn before the cover: the cover's paint is
                // what is measured.
                const bool wholeScreen = damage->geometry.width == m_rootWidth
                        && damage->geometry.height == m_rootHeight;
                if (!wholeScreen && ownedBy(damage->drawable, child) && holdsAPicture(*damage))
                    painted = now;
            }
            std::free(event);
        }
        if (painted)
            break;
        exited = waitpid(child, nullptr, WNOHANG) == child;
        poll(&display, 1, 5);
    }

    rusage usage{};
    if (!exited) {
        kill(child, SIGKILL);
        wait4(child, nullptr, 0, &usage);
    }
    if (!painted) {
        *error = exited ? QStringLiteral("%1 ended before painting").arg(QString::fromLocal8Bit(argv.first()))
                        : QStringLiteral("%1 painted nothing within %2 ms")
                                  .arg(QString::fromLocal8Bit(argv.first()))
                                  .arg(timeoutMs);
        return std::nullopt;
    }
    const auto cpu = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    // ru_maxrss is in KiB on Linux.
    return Sample{millisecondsBetween(start, *painted), cpu(usage.ru_utime) + cpu(usage.ru_stime),
                  double(usage.ru_maxrss) / 1024.0};
}

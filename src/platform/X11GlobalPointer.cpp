/*
 * Follows the pointer over the whole X11 screen through XInput 2 raw events and counts drags begun
 * by other clients through XFixes. The constructor probes both extensions and installs the native
 * event filter, which turns raw events into pointerMoved and leftButtonReleased. Raw events are
 * selected only while someone watches, by a count that startWatching() and stopWatching() share;
 * drags are counted regardless. The filter consumes no event, so Qt still sees them all.
 */
#include "platform/X11GlobalPointer.h"

#include "platform/X11Connection.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

namespace varnel {

namespace {

// Owns a reply that xcb allocated with malloc and leaves to the caller to free; empty when the
// request failed.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr quint32 leftButton = 1;

} // namespace

X11GlobalPointer::X11GlobalPointer(QObject *parent) : GlobalPointer(parent)
{
    m_connection = X11Connection::get();
    m_root = X11Connection::root();
    if (!m_connection || !m_root)
        return;

    // Extension data belongs to xcb's own cache and must not be freed, hence no Reply around it.
    if (const xcb_query_extension_reply_t *xi = xcb_get_extension_data(m_connection, &xcb_input_id);
        xi && xi->present) {
        Reply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2),
                                             nullptr),
            &std::free);
        m_hasXInput = version && version->major_version >= 2;
        m_xinputOpcode = xi->major_opcode;
    }

    if (const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        xfixes && xfixes->present) {
        Reply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0),
                                           nullptr),
            &std::free);
        const char name[] = "XdndSelection";
        // The 0 has the server create the atom if no client has yet, so the selection can be
        // watched before the first drag.
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name),
                                  nullptr),
            &std::free);
        if (version && atom) {
            m_xfixesEventBase = xfixes->first_event;
            m_xdndSelection = atom->atom;
            // Selected on the root window: Qt selects selection events on its own
            // windows, which this leaves alone.
            xcb_xfixes_select_selection_input(m_connection, m_root, m_xdndSelection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
            xcb_flush(m_connection);
        }
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalPointer::~X11GlobalPointer()
{
    if (!m_connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // The connection is Qt's, so destroying this object would not end the selection by itself.
    if (m_watchers > 0)
        selectRawEvents(false);
}

void X11GlobalPointer::selectRawEvents(bool on)
{
    // All master devices: Qt selects for XIAllDevices and single devices, so this pair
    // of (window, device) is ours alone and replacing its mask disturbs nobody.
    struct {
        // The request reads the mask words straight after the head, so bits must follow it;
        // mask_len counts them in 4-byte units.
        xcb_input_event_mask_t head;
        quint32 bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                         XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE
                   : 0;
    xcb_input_xi_select_events(m_connection, m_root, 1, &mask.head);
    xcb_flush(m_connection);
}

bool X11GlobalPointer::startWatching()
{
    if (!m_connection || !m_hasXInput)
        return false;
    // The first caller sees 0 and goes on to select; later ones only raise the count.
    if (m_watchers++ > 0)
        return true;
    // Raw events report changes only: a button already held at this point has to be queried, or
    // the moves of that drag would be reported as button up.
    m_leftDown = leftButtonPressed();
    selectRawEvents(true);
    return true;
}

void X11GlobalPointer::stopWatching()
{
    // With two watchers the first stop leaves 1 and returns, the second reaches 0 and deselects; a
    // surplus stop changes nothing.
    if (m_watchers <= 0 || --m_watchers > 0)
        return;
    selectRawEvents(false);
}

bool X11GlobalPointer::leftButtonPressed() const
{
    if (!m_connection)
        return false;
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr), &std::free);
    return pointer && (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1);
}

bool X11GlobalPointer::isOwnWindow(xcb_window_t window) const
{
    // Every id this connection creates lies in its resource range, Qt's hidden
    // selection-owner window included.
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // With base 0x3a00000 and mask 0x1fffff, window 0x3a00007 reduces to the base and is ours,
    // while 0x3c00007 reduces to 0x3c00000 and is not.
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

bool X11GlobalPointer::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client with SendEvent.
    const quint8 type = event->response_type & 0x7f;

    if (m_xdndSelection && type == m_xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        // A new owner of the selection means a drag has begun; an owner of none is a release, and
        // our own drags are left out.
        if (notify->window == m_root && notify->selection == m_xdndSelection && notify->owner != XCB_NONE &&
            !isOwnWindow(notify->owner))
            ++m_dragCount;
        return false; // Qt may watch the same selection on its own windows
    }

    // Raw events still queued after the last stopWatching() are dropped here too.
    if (type != XCB_GE_GENERIC || m_watchers == 0)
        return false;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    // Generic event types are numbered per extension, so they mean something only once the opcode
    // matches.
    if (generic->extension != m_xinputOpcode)
        return false;
    switch (generic->event_type) {
    case XCB_INPUT_RAW_MOTION:
        emit pointerMoved(m_leftDown);
        break;
    case XCB_INPUT_RAW_BUTTON_PRESS:
        if (reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->detail == leftButton)
            m_leftDown = true;
        break;
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        if (reinterpret_cast<const xcb_input_raw_button_release_event_t *>(event)->detail == leftButton) {
            m_leftDown = false;
            emit leftButtonReleased();
        }
        break;
    default:
        break;
    }
    // Raw events are never Qt's business on this window; passing them on costs nothing.
    return false;
}

} // namespace varnel

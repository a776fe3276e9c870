#include "platform/X11GlobalHotKeys.h"

#include "platform/KeyCodes.h"
#include "platform/X11Connection.h"
#include "platform/X11WindowManager.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace varnel {

namespace {

constexpr quint32 numLockKeysym = 0xff7f; // XK_Num_Lock

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

X11GlobalHotKeys::X11GlobalHotKeys()
{
    m_connection = X11Connection::get();
    if (!m_connection)
        return;
    m_regrab.setSingleShot(true);
    m_regrab.setInterval(0);
    m_regrab.callOnTimeout([this] { regrabAll(); });
    m_root = X11Connection::root();
    m_symbols = xcb_key_symbols_alloc(m_connection);
    const char xkb[] = "XKEYBOARD";
    Reply<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(m_connection, xcb_query_extension(m_connection, sizeof xkb - 1, xkb),
                                  nullptr),
        &std::free);
    if (extension && extension->present)
        m_xkbEventBase = extension->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotKeys::~X11GlobalHotKeys()
{
    if (!m_connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab &grab : std::as_const(m_grabs))
        ungrab(grab);
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

void X11GlobalHotKeys::installHandler(Handler handler)
{
    m_handler = std::move(handler);
}

QList<quint16> X11GlobalHotKeys::lockVariants()
{
    // NumLock sits on whichever ModN the modifier map gives it; read it every time, the
    // map can change while we run.
    m_numLock = 0;
    Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr),
        &std::free);
    Reply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(m_symbols, numLockKeysym), &std::free);
    if (map && numLockCodes) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && !m_numLock; ++modifier) {
            for (int i = 0; i < perModifier && !m_numLock; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                for (const xcb_keycode_t *n = numLockCodes.get(); code != 0 && *n != XCB_NO_SYMBOL; ++n)
                    if (*n == code)
                        m_numLock = quint16(1u << modifier);
            }
        }
    }
    QList<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLock)
        variants << m_numLock << quint16(m_numLock | XCB_MOD_MASK_LOCK);
    return variants;
}

bool X11GlobalHotKeys::registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers)
{
    if (!m_connection || !m_root || m_grabs.contains(id))
        return false;
    for (const Grab &grab : std::as_const(m_grabs))
        if (grab.keyCode == keyCode && grab.carbonModifiers == carbonModifiers)
            return false; // one registration per combination, as the system gives it
    Grab grab{keyCode, carbonModifiers, 0, {}, {}};
    if (!this->grab(grab))
        return false;
    m_grabs.insert(id, grab);
    return true;
}

void X11GlobalHotKeys::ungrab(const Grab &grab)
{
    for (const xcb_keycode_t code : grab.keycodes)
        for (const quint16 variant : grab.variants)
            xcb_ungrab_key(m_connection, code, m_root, grab.x11Modifiers | variant);
}

bool X11GlobalHotKeys::grab(Grab &grab)
{
    grab.x11Modifiers = KeyCodes::toX11Modifiers(grab.carbonModifiers);
    grab.variants = lockVariants();
    grab.keycodes.clear();
    const auto keysym = KeyCodes::toKeysym(quint16(grab.keyCode));
    if (!keysym)
        return false;
    Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, *keysym), &std::free);
    for (const xcb_keycode_t *code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        if (!grab.keycodes.contains(*code))
            grab.keycodes << *code;
    if (grab.keycodes.isEmpty())
        return false;

    // Send every grab, then collect the answers: one round trip per grab would be slow
    // and a refusal of any variant refuses the whole combination.
    struct Sent {
        xcb_keycode_t code;
        quint16 variant;
        xcb_void_cookie_t cookie;
    };
    QList<Sent> sent;
    for (const xcb_keycode_t code : std::as_const(grab.keycodes))
        for (const quint16 variant : std::as_const(grab.variants))
            sent << Sent{code, variant,
                         xcb_grab_key_checked(m_connection, 0, m_root, grab.x11Modifiers | variant, code,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)};
    bool refused = false;
    QList<Sent> taken;
    for (const Sent &s : std::as_const(sent)) {
        Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, s.cookie), &std::free);
        if (error)
            refused = true; // BadAccess (10): another client holds it; anything else fails too
        else
            taken << s;
    }
    if (refused) {
        for (const Sent &s : std::as_const(taken))
            xcb_ungrab_key(m_connection, s.code, m_root, grab.x11Modifiers | s.variant);
        xcb_flush(m_connection);
        grab.keycodes.clear();
        return false;
    }
    return true;
}

void X11GlobalHotKeys::keyboardChanged()
{
    // A new layout can move the keys and NumLock. Notifications come in bursts: read the
    // mapping again and grab again once the burst is over.
    if (m_grabs.isEmpty())
        return;
    m_regrab.start();
}

void X11GlobalHotKeys::regrabAll()
{
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    // A key that is taken under the new mapping stays registered but silent, as a
    // refusal after a pause does.
    for (Grab &grab : m_grabs) {
        ungrab(grab);
        this->grab(grab);
    }
    xcb_flush(m_connection);
}

void X11GlobalHotKeys::unregisterKey(quint32 id)
{
    const auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    ungrab(*it);
    m_grabs.erase(it);
    xcb_flush(m_connection);
}

std::optional<quint32> X11GlobalHotKeys::match(xcb_keycode_t keycode, quint16 state) const
{
    const quint16 relevant = KeyCodes::XShift | KeyCodes::XControl | KeyCodes::XMod1 | KeyCodes::XMod4;
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
        if (it->keycodes.contains(keycode) && (state & relevant) == it->x11Modifiers)
            return it.key();
    return std::nullopt;
}

bool X11GlobalHotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (press->event != m_root)
            return false;
        const auto id = match(press->detail, press->state);
        if (!id)
            return false;
        // A held key repeats, either as bare presses or as release/press pairs with one
        // timestamp: only the first press runs the action.
        const bool repeat =
            m_down == press->detail || (m_lastReleaseKey == press->detail && m_lastRelease == press->time);
        m_down = press->detail;
        // Run the action from the event loop, not from inside Qt's event dispatch: it may
        // show windows or open a modal dialog.
        // Qt never sees the press, so the action carries its time for the window manager.
        if (!repeat && m_handler)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [handler = m_handler, id = *id, time = press->time] {
                    const X11WindowManager::ActionTimeScope scope(time);
                    handler(id);
                },
                Qt::QueuedConnection);
        return true;
    }
    case XCB_KEY_RELEASE: {
        const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event);
        if (release->event != m_root || m_down != release->detail)
            return false;
        m_down.reset();
        m_lastRelease = release->time;
        m_lastReleaseKey = release->detail;
        return true;
    }
    case XCB_MAPPING_NOTIFY: {
        auto *notify = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
        if (notify->request != XCB_MAPPING_POINTER)
            keyboardChanged();
        return false;
    }
    default:
        // Qt speaks XKB, and a client that does gets XKB's notifications instead of the
        // core MappingNotify: NewKeyboardNotify (0) and MapNotify (1).
        if (m_xkbEventBase && (event->response_type & 0x7f) == m_xkbEventBase) {
            const quint8 xkbType = reinterpret_cast<const quint8 *>(event)[1];
            if (xkbType == 0 || xkbType == 1)
                keyboardChanged();
        }
        return false;
    }
}

} // namespace varnel

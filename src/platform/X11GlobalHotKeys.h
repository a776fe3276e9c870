#pragma once

#include "platform/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QMap>
#include <QTimer>
#include <xcb/xcb.h>

struct _XCBKeySymbols;

namespace varnel {

// Global hot keys as passive key grabs on the root window; see GlobalHotKeys.
class X11GlobalHotKeys : public GlobalHotKeys, public QAbstractNativeEventFilter {
public:
    X11GlobalHotKeys();
    ~X11GlobalHotKeys() override;
    X11GlobalHotKeys(const X11GlobalHotKeys &) = delete;
    X11GlobalHotKeys &operator=(const X11GlobalHotKeys &) = delete;

    void installHandler(Handler handler) override;
    bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) override;
    void unregisterKey(quint32 id) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab {
        quint32 keyCode = 0;
        quint32 carbonModifiers = 0;
        quint16 x11Modifiers = 0;
        QList<xcb_keycode_t> keycodes;
        QList<quint16> variants; // the lock combinations grabbed with each keycode
    };

    QList<quint16> lockVariants();
    // Grabs every keycode and lock variant of the combination; all or nothing.
    bool grab(Grab &grab);
    void ungrab(const Grab &grab);
    void keyboardChanged();
    void regrabAll();
    // The registration the key event belongs to.
    std::optional<quint32> match(xcb_keycode_t keycode, quint16 state) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    _XCBKeySymbols *m_symbols = nullptr;
    Handler m_handler;
    QMap<quint32, Grab> m_grabs;
    quint16 m_numLock = 0;
    QTimer m_regrab;
    quint8 m_xkbEventBase = 0;
    // Held keys repeat: only the first press of a key counts until it is released.
    std::optional<xcb_keycode_t> m_down;
    xcb_timestamp_t m_lastRelease = 0;
    xcb_keycode_t m_lastReleaseKey = 0;
};

} // namespace varnel

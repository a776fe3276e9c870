// A small program that drives the X11 platform adapters on their own, for end-to-end
// tests that must not depend on the application's windows:
//   varnel_platform_probe hotkey KEYCODE MODIFIERS   grabs the key; prints "registered" or
//                                                    "refused", then "pressed" per press
//   varnel_platform_probe pointer                    prints "moved", "moved-dragging",
//                                                    "released" and "drags N" lines
//   varnel_platform_probe listen                     prints "NAME" or "NAME ARG" for every
//                                                    automation command
//   varnel_platform_probe claim-drag                 takes XdndSelection as a drag source
//                                                    does, then exits
// It runs until terminated.
#include "platform/DBusAutomationBus.h"
#include "platform/X11Connection.h"
#include "platform/X11GlobalHotKeys.h"
#include "platform/X11GlobalPointer.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace varnel;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("hotkey")) {
        auto *keys = new X11GlobalHotKeys;
        keys->installHandler([](quint32) { say("pressed"); });
        const bool ok = keys->registerKey(1, args[2].toUInt(), args[3].toUInt(nullptr, 0));
        say(ok ? "registered" : "refused");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("pointer")) {
        auto *pointer = new X11GlobalPointer;
        if (!pointer->startWatching()) {
            say("unavailable");
            return 1;
        }
        QObject::connect(pointer, &GlobalPointer::pointerMoved,
                         [](bool dragging) { say(dragging ? "moved-dragging" : "moved"); });
        QObject::connect(pointer, &GlobalPointer::leftButtonReleased, [] { say("released"); });
        auto *timer = new QTimer(&app);
        quint64 last = 0;
        QObject::connect(timer, &QTimer::timeout, [pointer, &last] {
            if (pointer->dragChangeCount() != last) {
                last = pointer->dragChangeCount();
                std::printf("drags %llu\n", static_cast<unsigned long long>(last));
                std::fflush(stdout);
            }
        });
        timer->start(20);
        say("watching");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("listen")) {
        auto *bus = new DBusAutomationBus;
        const bool ok = bus->listen([](const AutomationMessage &message) {
            QString line = message.name;
            if (message.argument)
                line += u' ' + *message.argument;
            say(line.toUtf8().constData());
        });
        say(ok ? "listening" : "no bus");
        return ok ? app.exec() : 1;
    }
    if (args.size() == 2 && args[1] == QLatin1String("claim-drag")) {
        xcb_connection_t *c = X11Connection::get();
        if (!c)
            return 1;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, X11Connection::root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "XdndSelection";
        auto *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
        std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        std::free(atom);
        say("claimed");
        return 0;
    }
    std::fputs("usage: varnel_platform_probe hotkey KEYCODE MODIFIERS | pointer | listen | claim-drag\n",
               stderr);
    return 2;
}

#!/usr/bin/python3
# The user's hand on a private headless mutter, through mutter's own remote-desktop interface on
# the session bus: it answers the portal's dialog as a person would. Reads commands on stdin, one
# a line, and prints "done" after each:
#   move X Y      the pointer to X, Y on the monitor
#   click         the left button pressed and released
#   press/release the left button pressed, or released (to drag)
#   key SYM...    each keysym (0xff0d …) pressed and released; SYM+SYM… a chord
# Prints "ready" once the session has started. The session ends when stdin closes.
import sys

from gi.repository import Gio, GLib

MUTTER = 'org.gnome.Mutter'
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(service, path, method, args=None, reply=None):
    iface, name = method.rsplit('.', 1)
    result = bus.call_sync(f'{MUTTER}.{service}', path, f'{MUTTER}.{iface}', name, args,
                           reply and GLib.VariantType(reply), Gio.DBusCallFlags.NONE, -1, None)
    return result.unpack() if reply else None


rd = call('RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop', 'RemoteDesktop.CreateSession',
          None, '(o)')[0]
rd_id = bus.call_sync(f'{MUTTER}.RemoteDesktop', rd, 'org.freedesktop.DBus.Properties', 'Get',
                      GLib.Variant('(ss)', (f'{MUTTER}.RemoteDesktop.Session', 'SessionId')),
                      None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
# Absolute pointer positions are given within a stream of the monitor.
sc = call('ScreenCast', '/org/gnome/Mutter/ScreenCast', 'ScreenCast.CreateSession',
          GLib.Variant('(a{sv})', ({'remote-desktop-session-id': GLib.Variant('s', rd_id)},)),
          '(o)')[0]
stream = call('ScreenCast', sc, 'ScreenCast.Session.RecordMonitor',
              GLib.Variant('(sa{sv})', ('', {})), '(o)')[0]
call('RemoteDesktop', rd, 'RemoteDesktop.Session.Start')


def notify(method, signature, *args):
    call('RemoteDesktop', rd, 'RemoteDesktop.Session.' + method, GLib.Variant(signature, args))


BTN_LEFT = 0x110
print('ready', flush=True)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == 'move':
        notify('NotifyPointerMotionAbsolute', '(sdd)', stream, float(words[1]), float(words[2]))
    elif words[0] == 'click':
        notify('NotifyPointerButton', '(ib)', BTN_LEFT, True)
        notify('NotifyPointerButton', '(ib)', BTN_LEFT, False)
    elif words[0] in ('press', 'release'):
        notify('NotifyPointerButton', '(ib)', BTN_LEFT, words[0] == 'press')
    elif words[0] == 'key':
        for chord in words[1:]:
            syms = [int(sym, 0) for sym in chord.split('+')]
            for sym in syms:
                notify('NotifyKeyboardKeysym', '(ub)', sym, True)
            for sym in reversed(syms):
                notify('NotifyKeyboardKeysym', '(ub)', sym, False)
    else:
        print('unknown command: ' + line.strip(), file=sys.stderr, flush=True)
    print('done', flush=True)

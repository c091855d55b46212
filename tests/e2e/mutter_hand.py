#!/usr/bin/python3
# The user's hand on a private headless mutter, through mutter's own remote-desktop interface on
# the session bus: it answers the portal's dialog as a person would. It reads the commands of
# hand_commands.py on stdin and prints "ready" once its session has started; the session ends
# when stdin closes.
import sys

from gi.repository import Gio, GLib

sys.dont_write_bytecode = True  # nothing written beside the tests
from hand_commands import serve  # noqa: E402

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
serve(lambda x, y: notify('NotifyPointerMotionAbsolute', '(sdd)', stream, x, y),
      lambda down: notify('NotifyPointerButton', '(ib)', BTN_LEFT, down),
      lambda sym, down: notify('NotifyKeyboardKeysym', '(ub)', sym, down))

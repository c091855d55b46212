#!/usr/bin/python3
# The user's hand on a private desktop whose remote-desktop portal grants control without a
# dialog (KDE's): a session of org.freedesktop.portal.RemoteDesktop of its own. It reads the
# commands of hand_commands.py on stdin and prints "ready" once its session has started; the
# session ends when stdin closes.
import sys

from gi.repository import Gio, GLib

sys.dont_write_bytecode = True  # nothing written beside the tests
from hand_commands import serve  # noqa: E402

SERVICE = 'org.freedesktop.portal.Desktop'
OBJECT = '/org/freedesktop/portal/desktop'
REMOTE = 'org.freedesktop.portal.RemoteDesktop'
SCREENCAST = 'org.freedesktop.portal.ScreenCast'
KEYBOARD, POINTER, MONITOR = 1, 2, 1
BTN_LEFT = 0x110

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
sender = bus.get_unique_name()[1:].replace('.', '_')
tokens = iter(range(1, 1 << 30))


def call(interface, method, args, reply=None):
    result = bus.call_sync(SERVICE, OBJECT, interface, method, args,
                           reply and GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 10000, None)
    return result.unpack() if reply else None


def request(interface, method, head, options):
    """Calls a portal method that answers with a Request's Response; returns its results."""
    token = f'hand{next(tokens)}'
    path = f'{OBJECT}/request/{sender}/{token}'
    answer = {}
    loop = GLib.MainLoop()

    def on_response(_bus, _sender, _path, _iface, _signal, params):
        answer['code'], answer['results'] = params.unpack()
        loop.quit()

    # Watched before the call: the answer may come before the call returns.
    watch = bus.signal_subscribe(SERVICE, 'org.freedesktop.portal.Request', 'Response', path,
                                 None, Gio.DBusSignalFlags.NONE, on_response)
    options = dict(options, handle_token=GLib.Variant('s', token))
    signature = '(' + ''.join(v.get_type_string() for v in head) + 'a{sv})'
    call(interface, method, GLib.Variant(signature, (*[v.unpack() for v in head], options)), '(o)')
    if 'code' not in answer:
        GLib.timeout_add_seconds(30, loop.quit)
        loop.run()
    bus.signal_unsubscribe(watch)
    if answer.get('code') != 0:
        sys.exit(f'{method}: the portal answered {answer.get("code", "nothing")}')
    return answer['results']


session = request(REMOTE, 'CreateSession', [], {
    'session_handle_token': GLib.Variant('s', 'hand_session')})['session_handle']
handle = GLib.Variant('o', session)
request(REMOTE, 'SelectDevices', [handle], {'types': GLib.Variant('u', KEYBOARD | POINTER)})
# Absolute pointer positions are given within a stream of the monitor.
request(SCREENCAST, 'SelectSources', [handle], {'types': GLib.Variant('u', MONITOR)})
started = request(REMOTE, 'Start', [handle, GLib.Variant('s', '')], {})
streams = started.get('streams') or []
if not streams:
    sys.exit('Start: no stream of the monitor')
stream = streams[0][0]


def notify(method, signature, *args):
    call(REMOTE, method, GLib.Variant(f'(oa{{sv}}{signature})', (session, {}, *args)))


serve(lambda x, y: notify('NotifyPointerMotionAbsolute', 'udd', stream, x, y),
      lambda down: notify('NotifyPointerButton', 'iu', BTN_LEFT, int(down)),
      lambda sym, down: notify('NotifyKeyboardKeysym', 'iu', sym, int(down)))

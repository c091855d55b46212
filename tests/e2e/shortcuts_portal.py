#!/usr/bin/python3
# A stand-in for the desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts)
# on the test's own session bus, as a desktop that grabs the keys itself offers them. Every call
# is printed ("CreateSession", "BindShortcuts ID=TRIGGER ...", "Close SESSION"); a shortcut whose
# preferred trigger is LOGO+F8 is left without a key, as when another program holds it. A line
# "press ID" on stdin emits Activated for the current session.
import sys

from gi.repository import Gio, GLib

XML = '''<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>'''
SESSION_XML = '''<node><interface name="org.freedesktop.portal.Session">
  <method name="Close"/></interface></node>'''
OBJECT = '/org/freedesktop/portal/desktop'

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
state = {'session': None}


def say(text):
    print(text, flush=True)


def respond(sender, token, results):
    path = f'{OBJECT}/request/{sender[1:].replace(".", "_")}/{token}'
    # The answer comes after the call's reply, as a real portal's does.
    GLib.idle_add(lambda: bus.emit_signal(sender, path, 'org.freedesktop.portal.Request', 'Response',
                                          GLib.Variant('(ua{sv})', (0, results))) and False)
    return GLib.Variant('(o)', (path,))


def on_session_call(_bus, _sender, path, _iface, method, _params, invocation):
    say(f'{method} {path.rsplit("/", 1)[1]}')
    if state['session'] == path:
        state['session'] = None
    invocation.return_value(None)


def on_call(_bus, sender, _path, _iface, method, params, invocation):
    if method == 'CreateSession':
        options = params.unpack()[0]
        session = f'{OBJECT}/session/{sender[1:].replace(".", "_")}/{options["session_handle_token"]}'
        bus.register_object(session, Gio.DBusNodeInfo.new_for_xml(SESSION_XML).interfaces[0],
                            on_session_call, None, None)
        state['session'] = session
        say('CreateSession')
        invocation.return_value(respond(sender, options['handle_token'],
                                        {'session_handle': GLib.Variant('o', session)}))
    elif method == 'BindShortcuts':
        session, shortcuts, _parent, options = params.unpack()
        say('BindShortcuts ' + ' '.join(f'{i}={p.get("preferred_trigger", "")}' for i, p in shortcuts))
        bound = [(i, {'description': GLib.Variant('s', p['description']),
                      'trigger_description': GLib.Variant(
                          's', '' if p.get('preferred_trigger') == 'LOGO+F8' else p['preferred_trigger'])})
                 for i, p in shortcuts]
        invocation.return_value(respond(sender, options['handle_token'],
                                        {'shortcuts': GLib.Variant('a(sa{sv})', bound)}))


def on_get(*_args):
    return GLib.Variant('u', 1)


bus.register_object(OBJECT, Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], on_call, on_get, None)


def on_name(*_args):
    say('ready')


Gio.bus_own_name_on_connection(bus, 'org.freedesktop.portal.Desktop', Gio.BusNameOwnerFlags.NONE,
                               on_name, None)


def on_stdin(channel, _condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    words = line.split()
    if words[:1] == ['press'] and state['session']:
        bus.emit_signal(None, OBJECT, 'org.freedesktop.portal.GlobalShortcuts', 'Activated',
                        GLib.Variant('(osta{sv})', (state['session'], words[1], 0, {})))
    say('done')
    return True


GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_stdin)
loop = GLib.MainLoop()
loop.run()

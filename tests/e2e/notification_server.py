#!/usr/bin/python3
# A notification server of the test's own on its private session bus: it holds the name
# org.freedesktop.Notifications, prints "ready" once it does, then one line per notification,
# "notify APP | SUMMARY | BODY" (new lines in the body as "\n"), the body as it came. It says it
# reads markup in bodies, as the desktops' own servers do, so a body's text must come escaped.
import sys

from gi.repository import Gio, GLib

INTERFACE = '''
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
  </interface>
</node>
'''
counter = iter(range(1, 1 << 31))


def on_call(_bus, _sender, _path, _iface, method, params, invocation):
    if method == 'GetCapabilities':
        invocation.return_value(GLib.Variant('(as)', (['body', 'body-markup'],)))
    elif method == 'Notify':
        app, _replaces, _icon, summary, body = params.unpack()[:5]
        print(f'notify {app} | {summary} | {body.replace(chr(10), chr(92) + "n")}', flush=True)
        invocation.return_value(GLib.Variant('(u)', (next(counter),)))
    elif method == 'CloseNotification':
        invocation.return_value(None)
    else:
        invocation.return_value(GLib.Variant('(ssss)', ('stand-in', 'test', '1', '1.2')))


def on_bus(bus, _name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    bus.register_object('/org/freedesktop/Notifications', node.interfaces[0], on_call)


Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.Notifications',
                 Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda *_: print('ready', flush=True),
                 lambda *_: sys.exit('the name org.freedesktop.Notifications was taken'))
GLib.MainLoop().run()

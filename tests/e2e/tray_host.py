#!/usr/bin/python3
# A desktop's tray on the test's private session bus, and the user's hand on it.
#
#   tray_host.py watch                 the tray: owns org.kde.StatusNotifierWatcher with a host
#                                      registered, prints "ready", then "registered SERVICE" for
#                                      each item and "gone SERVICE" when an item's owner leaves
#   tray_host.py tooltip SERVICE       prints the item's tooltip text
#   tray_host.py menu SERVICE          prints each entry of the item's menu: label and enabled
#   tray_host.py click SERVICE LABEL   clicks the menu entry with that label
import sys

from gi.repository import Gio, GLib

WATCHER = 'org.kde.StatusNotifierWatcher'
WATCHER_PATH = '/StatusNotifierWatcher'
ITEM = 'org.kde.StatusNotifierItem'
ITEM_PATH = '/StatusNotifierItem'
MENU = 'com.canonical.dbusmenu'

WATCHER_XML = f'''<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>'''

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def say(line):
    print(line, flush=True)


def watch():
    items = []

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == 'RegisterStatusNotifierItem':
            service = params.unpack()[0]
            # An item may give its path instead of its name: then the sender is the service.
            if service.startswith('/'):
                service = sender
            items.append(service)
            say(f'registered {service}')
            connection.emit_signal(None, WATCHER_PATH, WATCHER, 'StatusNotifierItemRegistered',
                                   GLib.Variant('(s)', (service,)))
            watch_owner(service)
        invocation.return_value(None)

    def on_property(connection, sender, path, interface, name):
        return {'RegisteredStatusNotifierItems': GLib.Variant('as', items),
                'IsStatusNotifierHostRegistered': GLib.Variant('b', True),
                'ProtocolVersion': GLib.Variant('i', 0)}[name]

    def watch_owner(service):
        def vanished(_connection, name):
            if name in items:
                items.remove(name)
                say(f'gone {name}')
        Gio.bus_watch_name_on_connection(bus, service, Gio.BusNameWatcherFlags.NONE, None,
                                         vanished)

    node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
    bus.register_object(WATCHER_PATH, node.interfaces[0], on_call, on_property, None)
    loop = GLib.MainLoop()

    def acquired(*_):
        say('ready')

    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.NONE, acquired,
                                   lambda *_: loop.quit())
    loop.run()


def item_property(service, name):
    return bus.call_sync(service, ITEM_PATH, 'org.freedesktop.DBus.Properties', 'Get',
                         GLib.Variant('(ss)', (ITEM, name)), GLib.VariantType('(v)'),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]


def entries(service):
    """The menu's object path and its entries as (id, label, enabled)."""
    path = item_property(service, 'Menu')
    _revision, layout = bus.call_sync(service, path, MENU, 'GetLayout',
                                      GLib.Variant('(iias)', (0, -1, [])),
                                      GLib.VariantType('(u(ia{sv}av))'), Gio.DBusCallFlags.NONE,
                                      5000, None).unpack()
    found = []

    def walk(node):
        ident, props, children = node
        if 'label' in props:
            found.append((ident, props['label'], props.get('enabled', True)))
        for child in children:
            walk(child)

    walk(layout)
    return path, found


def main():
    command = sys.argv[1]
    if command == 'watch':
        watch()
    elif command == 'tooltip':
        _icon, _pixmaps, title, text = item_property(sys.argv[2], 'ToolTip')
        say(text or title)
    elif command == 'menu':
        for _ident, label, enabled in entries(sys.argv[2])[1]:
            say(f'{label} {"enabled" if enabled else "disabled"}')
    elif command == 'click':
        path, found = entries(sys.argv[2])
        ident = next(i for i, label, _ in found if label == sys.argv[3])
        bus.call_sync(sys.argv[2], path, MENU, 'Event',
                      GLib.Variant('(isvu)', (ident, 'clicked', GLib.Variant('s', ''), 0)),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


main()

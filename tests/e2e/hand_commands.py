# The commands both hands read on stdin, one a line, answering "done" after each:
#   move X Y      the pointer to X, Y on the monitor
#   click         the left button pressed and released
#   press/release the left button pressed, or released (to drag)
#   key SYM...    each keysym (0xff0d …) pressed and released; SYM+SYM… is a chord, pressed in
#                 order and released in reverse (0xffe1+0xff09 is shift+Tab)
# A hand gives how it moves the pointer, sets the left button and sets a key.
import sys


def serve(move, button, key):
    print('ready', flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == 'move':
            move(float(words[1]), float(words[2]))
        elif words[0] == 'click':
            button(True)
            button(False)
        elif words[0] in ('press', 'release'):
            button(words[0] == 'press')
        elif words[0] == 'key':
            for chord in words[1:]:
                syms = [int(sym, 0) for sym in chord.split('+')]
                for sym in syms:
                    key(sym, True)
                for sym in reversed(syms):
                    key(sym, False)
        else:
            print('unknown command: ' + line.strip(), file=sys.stderr, flush=True)
        print('done', flush=True)

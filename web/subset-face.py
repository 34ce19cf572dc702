#!/usr/bin/python3
"""Makes the page's face from Liberation Sans Bold: only the letters, digits and signs a Russian
page of numbers prints, as WOFF2, under a family name of its own.

    subset-face.py FACE.ttf LICENCE OUT.woff2 OUT-LICENCE.txt

LICENCE is the original's licence, which OUT-LICENCE.txt repeats after a note of the change.

Debian's fontTools (python3-fonttools, with python3-brotli for WOFF2) is a module of Debian's
own python3, hence the interpreter named above rather than whichever python3 comes first.

The result is a Modified Version in the sense of the SIL Open Font License (it keeps only part of
the font), and the licence reserves the name "Liberation" (and the font's data copyright "Arimo")
to the originals: the family is named "Array Elements Sans" instead. Everything else the font
says of itself, its copyright, trademark notice, licence and its author, stays in its name table,
with a line in its description saying what was changed. Outlines, hinting, metrics and kerning of
the glyphs kept are the original's, so text drawn in it has the original's widths and pixels.
The output is the same bytes on every run: the font keeps the original's creation time, and
as its time of modification the build's SOURCE_DATE_EPOCH where one is set, else the original's.
"""
import os
import pathlib
import sys

from fontTools import subset
from fontTools.misc import timeTools
from fontTools.ttLib import TTFont

family = 'Array Elements Sans'
# The whole of Basic Latin (numbers print with E, + and -, and a label may gain a sign), the
# Russian alphabet, and the few signs Russian text sets that Basic Latin lacks: a no-break space,
# guillemets, dashes, the numero sign and a true minus.
characters = ([*range(0x20, 0x7F), 0x401, *range(0x410, 0x450), 0x451] +
              [0xA0, 0xAB, 0xBB, 0x2013, 0x2014, 0x2116, 0x2212])
# In ASCII, which the name table's Macintosh records can hold as well as its Windows ones.
modification = ('Subset for a web page, a Modified Version under the SIL Open Font License: only '
                'Basic Latin, the Russian alphabet and a few signs are kept, unchanged, and the '
                'family is renamed from Liberation Sans to ' + family + '.')


def renamed(text, original_family, original_postscript):
    return (text.replace(original_family, family)
                .replace(original_postscript, family.replace(' ', '') + '-Bold'))


def main(source, licence, target, target_licence):
    options = subset.Options()
    options.flavor = 'woff2'
    # Every record of the name table: the copyright, the licence and its address among them.
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.notdef_outline = True
    # The canvas rasteriser may use the font's own hinting: it stays, as do all its tables.
    options.hinting = True
    options.legacy_kern = True
    options.layout_features = ['*']
    # FontForge's own timestamps, which nothing reads.
    options.drop_tables += ['FFTM']
    font = TTFont(source, recalcTimestamp=False)
    if 'SOURCE_DATE_EPOCH' in os.environ:
        font['head'].modified = int(os.environ['SOURCE_DATE_EPOCH']) - timeTools.epoch_diff
    names = font['name']
    original_family = names.getDebugName(1)
    original_postscript = names.getDebugName(6)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters)
    subsetter.subset(font)
    for record in names.names:
        if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22):
            record.string = renamed(record.toUnicode(), original_family, original_postscript)
        elif record.nameID == 10:
            record.string = record.toUnicode() + ' ' + modification
    if any('Liberation' in record.toUnicode() for record in names.names
           if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22)):
        sys.exit('the face is still named Liberation')
    subset.save_font(font, target, options)
    pathlib.Path(target_licence).write_text(
        pathlib.Path(target).name + ': ' + modification + '\n\n' +
        pathlib.Path(licence).read_text(encoding='utf-8'), encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])

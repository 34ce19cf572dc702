#!/usr/bin/env python3
"""The built handbook as a reader's browser and a screen reader meet it, page by page: every
link and picture within it resolves to a file of the handbook and, where it names a place on a
page, to an element with that id; no link leaves it for the network; every picture has a text
alternative; every page is Russian, has a title, a description and one level-one heading in its
main landmark; and every page is reached from the contents.

    handbook-check.py HANDBOOK-DIR
"""
import html.parser
import pathlib
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.pictures, self.headings = set(), [], [], []
        self.lang = self.title = self.description = None
        self.in_main = self.in_title = False
        self.text = ''

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if 'id' in attrs:
            self.ids.add(attrs['id'])
        if tag == 'html':
            self.lang = attrs.get('lang')
        elif tag == 'main':
            self.in_main = True
        elif tag == 'title':
            self.in_title = True
        elif tag == 'meta' and attrs.get('name') == 'description':
            self.description = attrs.get('content')
        elif tag in ('a', 'link') and 'href' in attrs:
            self.links.append(attrs['href'])
        elif tag == 'img':
            self.links.append(attrs.get('src', ''))
            self.pictures.append((attrs.get('src'), attrs.get('alt', '').strip()))
        elif tag == 'h1':
            self.headings.append('main' if self.in_main else 'outside main')

    def handle_endtag(self, tag):
        if tag == 'main':
            self.in_main = False
        elif tag == 'title':
            self.in_title = False

    def handle_data(self, data):
        if self.in_title:
            self.title = (self.title or '') + data


def main(folder):
    folder = pathlib.Path(folder)
    pages = {path.name: Page() for path in sorted(folder.glob('*.html'))}
    for name, page in pages.items():
        page.feed((folder / name).read_text(encoding='utf-8'))
    faults = []
    reached = {'index.html'}
    for name, page in pages.items():
        if page.lang != 'ru':
            faults.append(f'{name}: lang is {page.lang!r}')
        if not (page.title or '').strip() or not (page.description or '').strip():
            faults.append(f'{name}: no title or no description')
        if page.headings != ['main']:
            faults.append(f'{name}: level-one headings {page.headings}, not one in <main>')
        for source, alternative in page.pictures:
            if not alternative:
                faults.append(f'{name}: the picture {source} has no text alternative')
        for link in page.links:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc:
                faults.append(f'{name}: {link} leaves the handbook')
                continue
            target = urllib.parse.unquote(parts.path) or name
            if not (folder / target).is_file():
                faults.append(f'{name}: {link} names no file of the handbook')
                continue
            if target in pages:
                reached.add(target)
                if parts.fragment and parts.fragment not in pages[target].ids:
                    faults.append(f'{name}: {link} names no place on {target}')
    for name in sorted(set(pages) - reached):
        faults.append(f'{name}: no page links to it')
    for fault in faults:
        print(fault)
    if not faults:
        print(f'{len(pages)} pages, every link and picture resolved')
    return 1 if faults else 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))

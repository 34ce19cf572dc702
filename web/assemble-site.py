#!/usr/bin/env python3
"""Puts a page build together into a site: the page and its files for any web server, and
array-elements.html, the same page in one file (scripts, wasm, face and icon inside it) that
works opened from file://, as from a USB stick.

    assemble-site.py SITE SOURCES PAGE.js PAGE-single.js FACE FACE-LICENCE ICON.svg ICON.png
                     HANDBOOK VERSION

The site carries the built handbook in its folder handbook/, which the page's «Справка» link and
F1 open; the one-file page carries a short one of its own instead.
"""
import base64
import hashlib
import json
import pathlib
import re
import shutil
import sys


def data_url(path, kind):
    return 'data:' + kind + ';base64,' + base64.b64encode(path.read_bytes()).decode('ascii')


def short_hash(data):
    return hashlib.sha256(data).hexdigest()[:16]


def integrity(data):
    return 'sha256-' + base64.b64encode(hashlib.sha256(data).digest()).decode('ascii')


def source_hash(text):
    digest = hashlib.sha256(text.encode('utf-8')).digest()
    return "'sha256-" + base64.b64encode(digest).decode('ascii') + "'"


# What a page may load and run, and nothing else: its own scripts and the styles written in it,
# by their hashes where they are inside it; WebAssembly compiled from its own wasm (the one
# thing 'wasm-unsafe-eval' allows: no JavaScript is made from text); no other origin, no
# plug-ins, frames, forms or base address. A static server sends no headers, so the policy
# travels in the page, as a meta element.
def policy(page, **sources):
    styles = re.findall(r'<style>(.*?)</style>', page, re.DOTALL)
    directives = {'default-src': ["'none'"], 'style-src': [source_hash(style) for style in styles],
                  'base-uri': ["'none'"], 'form-action': ["'none'"]}
    for name, allowed in sources.items():
        directives[name.replace('_', '-')] = allowed
    return page.replace('@CONTENT_SECURITY_POLICY@', '; '.join(
        name + ' ' + ' '.join(allowed) for name, allowed in directives.items()))


def main(site, sources, page, single_page, face, face_licence, svg_icon, png_icon, handbook,
         version):
    site, sources = pathlib.Path(site), pathlib.Path(sources)
    page, single_page = pathlib.Path(page), pathlib.Path(single_page)
    face, face_licence = pathlib.Path(face), pathlib.Path(face_licence)
    svg_icon = pathlib.Path(svg_icon)
    site.mkdir(parents=True, exist_ok=True)
    # The handbook, as built, in a folder of its own; the worker keeps it too, so that it opens
    # offline as the page does.
    shutil.rmtree(site / 'handbook', ignore_errors=True)
    shutil.copytree(handbook, site / 'handbook')
    handbook_files = sorted(path.relative_to(site).as_posix()
                            for path in (site / 'handbook').rglob('*') if path.is_file())
    # The project's version, for whoever asks a copy of the page which build it is.
    template = (sources / 'index.html').read_text(encoding='utf-8').replace('@PROJECT_VERSION@',
                                                                            version)
    template = template.replace('@FACE@', face.name)
    page_script = (sources / 'page.js').read_text(encoding='utf-8')

    # The scripts and the wasm are asked for under their hashes (a query, which any static
    # server leaves aside): a page never gets one build's index.html with another's script or
    # wasm from a browser's HTTP cache, and a new build's files are never an old name's.
    wasm = page.with_suffix('.wasm')
    wasm_url = wasm.name + '?' + short_hash(wasm.read_bytes())
    loader = page.read_text(encoding='utf-8')
    if loader.count('"' + wasm.name + '"') != 1:
        sys.exit(page.name + ' does not name ' + wasm.name + ' once')
    loader = loader.replace('"' + wasm.name + '"', '"' + wasm_url + '"')
    (site / page.name).write_text(loader, encoding='utf-8')
    shutil.copyfile(wasm, site / wasm.name)
    shutil.copyfile(sources / 'page.js', site / 'page.js')
    loader_url = page.name + '?' + short_hash(loader.encode('utf-8'))
    page_script_url = 'page.js?' + short_hash((site / 'page.js').read_bytes())
    shutil.copyfile(face, site / face.name)
    shutil.copyfile(face_licence, site / face_licence.name)
    shutil.copyfile(sources / 'manifest.webmanifest', site / 'manifest.webmanifest')
    shutil.copyfile(svg_icon, site / 'array-elements.svg')
    shutil.copyfile(png_icon, site / 'array-elements.png')
    # The site's files come from its own origin: the wasm fetched, the face, the icons, the
    # manifest and the service worker.
    index = template.replace('<!--short-handbook-->\n', '').replace(
        '<!--scripts-->',
        '<script src="' + page_script_url + '"></script>\n<script src="' + loader_url +
        '"></script>')
    self = ["'self'"]
    index = policy(index, script_src=["'self'", "'wasm-unsafe-eval'"], connect_src=self,
                   font_src=self, img_src=self, manifest_src=self, worker_src=self)
    (site / 'index.html').write_text(index, encoding='utf-8')

    # Named for what it keeps, so that a new build's worker replaces the old one's cache.
    digest = hashlib.sha256()
    for name in sorted(p.name for p in site.iterdir()
                       if p.is_file() and p.name != 'service-worker.js') + handbook_files:
        digest.update(name.encode() + (site / name).read_bytes())
    worker = (sources / 'service-worker.js').read_text(encoding='utf-8')
    worker = worker.replace('@SITE_HASH@', digest.hexdigest()[:16])
    files = [('./', 'index.html'), ('index.html', 'index.html'), (page_script_url, 'page.js'),
             (loader_url, page.name), (wasm_url, wasm.name), (face.name, face.name),
             ('array-elements.svg', 'array-elements.svg'),
             ('array-elements.png', 'array-elements.png'),
             ('manifest.webmanifest', 'manifest.webmanifest')]
    files += [(name, name) for name in handbook_files]
    worker = worker.replace('@SITE_FILES@', '[\n' + ''.join(
        '    [' + json.dumps(url) + ', ' + json.dumps(integrity((site / file).read_bytes())) +
        '],\n' for url, file in files) + ']')
    (site / 'service-worker.js').write_text(worker, encoding='utf-8')

    single = template.replace(
        'data-face="' + face.name + '"',
        'data-single-file data-face="' + data_url(face, 'font/woff2') + '"')
    for topic in ('press', 'steps'):
        single = single.replace('href="handbook/' + topic + '.html" target="_blank"',
                                'href="#short-handbook"')
    single = single.replace('<!--short-handbook-->',
                            (sources / 'short-handbook.html').read_text(encoding='utf-8').strip())
    single = '\n'.join(line for line in single.split('\n')
                       if 'rel="manifest"' not in line and 'rel="preload"' not in line)
    single = single.replace('href="array-elements.svg"',
                            'href="' + data_url(svg_icon, 'image/svg+xml') + '"')
    scripts = [page_script, single_page.read_text(encoding='utf-8')]
    if any('</script' in script for script in scripts):
        sys.exit('a script holds </script and cannot be put inside the page')
    inline = ['\n' + script + '\n' for script in scripts]
    single = single.replace('<!--scripts-->', ''.join(
        '<script>' + script + '</script>\n' for script in inline))
    # The one file holds everything: its scripts by their hashes, the face and the icon as data,
    # and the wasm as data too, which the loader fetches from its data: address.
    single = policy(single, script_src=[source_hash(script) for script in inline] +
                    ["'wasm-unsafe-eval'"], connect_src=['data:'], font_src=['data:'],
                    img_src=['data:'])
    (site / 'array-elements.html').write_text(single, encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) != 11:
        sys.exit(__doc__)
    main(*sys.argv[1:])

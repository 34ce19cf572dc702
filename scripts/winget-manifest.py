#!/usr/bin/env python3
"""Writes the winget manifest set of a release: the version, installer and locale files (Russian
as the default locale, English beside it), for winget's own installs and upgrades and for
Intune's winget apps. Each version is a folder of its own, as a winget source keeps them.

    winget-manifest.py OUT-DIR MSI DOWNLOAD-URL VERSION RELEASE-DATE

The installer's address is DOWNLOAD-URL/<the .msi's name>; its SHA-256, product code and
upgrade code are read from the .msi itself, so that the manifest always names the bytes
published beside it.
"""
import hashlib
import json
import pathlib
import subprocess
import sys

identifier = 'ArrayElements.ArrayElements'
manifest_version = '1.10.0'
publisher = {'ru-RU': 'Разработчики array-elements', 'en-US': 'The array-elements developers'}
name = {'ru-RU': 'Работа с элементами массива', 'en-US': 'Array elements'}
short = {'ru-RU': 'Суммы и произведения массива случайных чисел для школьников',
         'en-US': 'Sums and products of an array of random numbers, for pupils'}
long = {
    'ru-RU': 'Небольшая программа, которая показывает школьникам, как работать с элементами '
             'массива: каждое нажатие кнопки «МАССИВ» выбирает пятнадцать случайных чисел от −7 '
             'до 20, выводит их, ещё раз в цвете чётности, и их суммы и произведения. '
             'Программа на русском языке.',
    'en-US': 'A small program that shows pupils how to work with the elements of an array: each '
             'press of its one button draws fifteen random numbers from −7 to 20 and prints '
             'them, again coloured by parity, and their sums and products. The program is in '
             'Russian.'}
tags = {'ru-RU': ['образование', 'массив', 'школа'], 'en-US': ['education', 'array', 'school']}


def msi_property(msi, wanted):
    table = subprocess.run(['msiinfo', 'export', str(msi), 'Property'], check=True,
                           capture_output=True).stdout.decode('cp1251')
    for line in table.splitlines():
        key, _, value = line.rstrip('\r').partition('\t')
        if key == wanted:
            return value
    sys.exit(f'{msi} has no {wanted}')


# JSON's strings are YAML's double-quoted scalars: every value is written that way, so that no
# text of ours is ever read back as a number, a date or a boolean.
def write(path, schema, fields):
    lines = [f'# yaml-language-server: $schema=https://aka.ms/winget-manifest.{schema}.'
             f'{manifest_version}.schema.json', '']

    def emit(value, indent):
        if isinstance(value, dict):
            for key, item in value.items():
                if isinstance(item, (dict, list)):
                    lines.append(' ' * indent + key + ':')
                    emit(item, indent + 2)
                else:
                    lines.append(' ' * indent + key + ': ' + json.dumps(item, ensure_ascii=False))
        else:
            for item in value:
                if isinstance(item, dict):
                    first = len(lines)
                    emit(item, indent + 2)
                    lines[first] = ' ' * indent + '- ' + lines[first][indent + 2:]
                else:
                    lines.append(' ' * indent + '- ' + json.dumps(item, ensure_ascii=False))

    emit(fields, 0)
    path.write_text('\n'.join(lines) + '\n', encoding='utf-8')


def main(out, msi, url, version, release_date):
    out, msi = pathlib.Path(out), pathlib.Path(msi)
    folder = out / 'manifests' / 'a' / identifier.replace('.', '/') / version
    folder.mkdir(parents=True, exist_ok=True)
    product_code = msi_property(msi, 'ProductCode')
    upgrade_code = msi_property(msi, 'UpgradeCode')
    common = {'PackageIdentifier': identifier, 'PackageVersion': version}
    write(folder / f'{identifier}.yaml', 'version',
          {**common, 'DefaultLocale': 'ru-RU', 'ManifestType': 'version',
           'ManifestVersion': manifest_version})
    write(folder / f'{identifier}.installer.yaml', 'installer', {
        **common,
        'MinimumOSVersion': '10.0.0.0',
        'InstallerType': 'msi',
        'Scope': 'machine',
        'InstallModes': ['interactive', 'silent', 'silentWithProgress'],
        'UpgradeBehavior': 'install',
        'ReleaseDate': release_date,
        'ProductCode': product_code,
        'AppsAndFeaturesEntries': [{'DisplayName': name['ru-RU'], 'Publisher': publisher['ru-RU'],
                                    'DisplayVersion': version, 'ProductCode': product_code,
                                    'UpgradeCode': upgrade_code}],
        'Installers': [{'Architecture': 'x64',
                        'InstallerUrl': url.rstrip('/') + '/' + msi.name,
                        'InstallerSha256': hashlib.sha256(msi.read_bytes()).hexdigest().upper()}],
        'ManifestType': 'installer', 'ManifestVersion': manifest_version})
    for locale, schema in (('ru-RU', 'defaultLocale'), ('en-US', 'locale')):
        write(folder / f'{identifier}.locale.{locale}.yaml', schema, {
            **common, 'PackageLocale': locale, 'Publisher': publisher[locale],
            'PackageName': name[locale], 'License': 'MIT', 'ShortDescription': short[locale],
            'Description': long[locale], 'Tags': tags[locale], 'ManifestType': schema,
            'ManifestVersion': manifest_version})


if __name__ == '__main__':
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])

#!/usr/bin/env python3
"""Checks a release's winget manifest set against winget's own published manifest schemas (the
JSON schemas of microsoft/winget-cli, kept in tests/winget-schemas/ with their licence), and
against the installer published beside it: its SHA-256, product code and upgrade code, the
machine scope, and the Russian and English texts.

    winget-check.py WINGET-DIR MSI VERSION
"""
import hashlib
import json
import pathlib
import subprocess
import sys

import jsonschema
import yaml

schemas = pathlib.Path(__file__).resolve().parent / 'winget-schemas'


def msi_properties(msi):
    table = subprocess.run(['msiinfo', 'export', str(msi), 'Property'], check=True,
                           capture_output=True).stdout.decode('cp1251')
    return dict(line.rstrip('\r').split('\t', 1) for line in table.splitlines() if '\t' in line)


def main(folder, msi, version):
    failures = []
    manifests = {}
    files = sorted(pathlib.Path(folder).rglob('*.yaml'))
    for path in files:
        # YAML's own types would turn a version such as 1.10 into a number: the schemas want text.
        manifest = yaml.load(path.read_text(encoding='utf-8'), Loader=yaml.BaseLoader)
        kind = manifest.get('ManifestType')
        schema_file = schemas / f'manifest.{kind}.{manifest.get("ManifestVersion")}.json'
        if not schema_file.exists():
            failures.append(f'{path.name}: no schema for {kind} {manifest.get("ManifestVersion")}')
            continue
        schema = json.loads(schema_file.read_text(encoding='utf-8'))
        for error in jsonschema.Draft7Validator(schema).iter_errors(manifest):
            failures.append(f'{path.name}: {"/".join(map(str, error.path))}: {error.message}')
        manifests.setdefault(kind, []).append(manifest)

    if sorted(manifests) != ['defaultLocale', 'installer', 'locale', 'version']:
        failures.append(f'the set has {sorted(manifests)}, not one version, installer, '
                        'defaultLocale and locale manifest')
    else:
        for kind, found in manifests.items():
            for manifest in found:
                if manifest['PackageVersion'] != version:
                    failures.append(f'{kind}: PackageVersion {manifest["PackageVersion"]}')
        installer = manifests['installer'][0]
        properties = msi_properties(msi)
        entry = installer['Installers'][0]
        digest = hashlib.sha256(pathlib.Path(msi).read_bytes()).hexdigest().upper()
        expected = {
            'Scope': (installer.get('Scope') or entry.get('Scope'), 'machine'),
            'InstallerType': (installer.get('InstallerType') or entry.get('InstallerType'), 'msi'),
            'InstallerSha256': (entry['InstallerSha256'], digest),
            'ProductCode': (installer.get('ProductCode'), properties['ProductCode']),
            'UpgradeCode': (installer['AppsAndFeaturesEntries'][0].get('UpgradeCode'),
                            properties['UpgradeCode']),
            'InstallerUrl': (entry['InstallerUrl'].rsplit('/', 1)[-1], pathlib.Path(msi).name),
            'DefaultLocale': (manifests['version'][0]['DefaultLocale'],
                              manifests['defaultLocale'][0]['PackageLocale']),
        }
        for field, (said, wanted) in expected.items():
            if said != wanted:
                failures.append(f'installer {field}: {said}, the package has {wanted}')
        locales = {m['PackageLocale']: m for m in manifests['defaultLocale'] + manifests['locale']}
        if sorted(locales) != ['en-US', 'ru-RU']:
            failures.append(f'locales {sorted(locales)}, not en-US and ru-RU')
        elif not any('\u0400' <= c <= '\u04ff' for c in locales['ru-RU']['PackageName']):
            failures.append(f'the Russian name is {locales["ru-RU"]["PackageName"]}')

    for failure in failures:
        print(failure)
    if not failures:
        print(f'{len(files)} winget manifests valid against winget {manifests["version"][0]["ManifestVersion"]} '
              'schemas, naming the installer beside them')
    return 1 if failures else 0


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))

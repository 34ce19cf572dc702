#include <window/startup/ZoomMemory.h>

#include <form/Zoom.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace window {
namespace {

// Enough to recognise what is there: a step has three digits, a foreign file may be anything.
constexpr qsizetype shownCharacters = 20;

// One line on a terminal: control characters and what is past the first few are not shown.
QString shown(const QByteArray& content)
{
    QString text = QString::fromUtf8(content.left(shownCharacters * 4)).left(shownCharacters);
    for (QChar& character : text) {
        if (character.category() == QChar::Other_Control) {
            character = QChar(u'?');
        }
    }
    if (content.size() > text.toUtf8().size()) {
        text += QStringLiteral("…");
    }
    return text;
}

QString fallbackNote()
{
    return QStringLiteral("; окно открыто в масштабе %1 %").arg(form::zoom::normal);
}

} // namespace

ZoomMemory::ZoomMemory()
    : ZoomMemory(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/array-elements/zoom"))
{
}

ZoomMemory::ZoomMemory(QString path)
    : m_path(std::move(path))
{
}

ZoomMemory::Recalled ZoomMemory::recall() const
{
    QFile file(m_path);
    if (!file.exists()) {
        return {form::zoom::normal, {}};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {form::zoom::normal,
                QStringLiteral("сохранённый масштаб не прочитать из %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), file.errorString()) +
                    fallbackNote()};
    }
    // A step is a few bytes; a larger file is foreign whatever it holds.
    const QByteArray content = file.read(64);
    QByteArray digits = content;
    if (digits.endsWith('\n')) {
        digits.chop(1);
    }
    if (const std::optional<int> percent = form::zoom::parseStored(digits.toStdString())) {
        if (file.atEnd()) {
            return {*percent, {}};
        }
    }
    return {form::zoom::normal, QStringLiteral("в %1 не масштаб, а «%2» (масштаб бывает %3 %)")
                                        .arg(QDir::toNativeSeparators(m_path), shown(content),
                                             QString::fromStdString(form::zoom::stepList())) +
                                    fallbackNote()};
}

QString ZoomMemory::keep(int percent) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QSaveFile file(m_path);
    const auto warning = [&](const QString& why) {
        return QStringLiteral("масштаб %1 % не сохранить в %2: %3")
            .arg(percent)
            .arg(QDir::toNativeSeparators(m_path), why);
    };
    if (!QDir().mkpath(folder)) {
        return warning(QStringLiteral("нельзя создать каталог %1").arg(folder));
    }
    if (!file.open(QIODevice::WriteOnly)) {
        return warning(file.errorString());
    }
    file.write(QByteArray::fromStdString(form::zoom::storedText(percent)) + '\n');
    if (!file.commit()) {
        return warning(file.errorString());
    }
    return {};
}

} // namespace window

/*
 * Turns a handbook topic into the file URL of an installed page and hands that URL to the desktop.
 * An empty URL from the lookup and a refused open each end as one line on stderr and a false
 * return.
 */
#include <window/help/HandbookOpener.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <string_view>

namespace window {

namespace {

// The macro must expand to a string literal, since it is joined to the path at compile time.
const QString handbookFolder = QStringLiteral("help/ru/" ARRAY_ELEMENTS_APP_ID);

void say(const QString& line)
{
    std::fprintf(stderr, "array-elements: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

QUrl handbookPage(form::handbook::Topic topic)
{
    const std::string_view name = form::handbook::pageOf(topic);
    // The size is passed because a string_view need not end in a null.
    const QString page =
        handbookFolder + u'/' + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QFileInfo besideProgram(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../share/") + page);
    if (besideProgram.isFile()) {
        // cleanPath folds the "..": /usr/bin/../share/help becomes /usr/share/help.
        return QUrl::fromLocalFile(QDir::cleanPath(besideProgram.absoluteFilePath()));
    }
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation, page);
    if (installed.isEmpty()) {
        return {};
    }
    return QUrl::fromLocalFile(installed);
}

bool openHandbook(form::handbook::Topic topic)
{
    const QUrl page = handbookPage(topic);
    if (page.isEmpty()) {
        say(QStringLiteral("справка не установлена (нет share/%1 ни рядом с программой, ни в "
                           "XDG_DATA_DIRS); ключи и масштаб описаны в man array-elements")
                .arg(handbookFolder));
        return false;
    }
    // True means only that the request was handed over; the reader's program may still fail to
    // show the page.
    if (!QDesktopServices::openUrl(page)) {
        say(QStringLiteral("справку открыть нечем: ни одна программа не открывает %1; ключи и "
                           "масштаб описаны в man array-elements")
                .arg(page.toLocalFile()));
        return false;
    }
    return true;
}

} // namespace window

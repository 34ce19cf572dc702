#include <window/startup/ZoomMemory.h>

#include <form/Zoom.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace window {
namespace {

// A step is a few bytes; a larger file is foreign whatever it holds, and this much of it is
// enough to show what it is.
constexpr std::size_t readAtMost = 64;

// Closes the descriptor it holds when it goes.
class FileDescriptor final {
public:
    explicit FileDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

std::string systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toStdString();
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The generic location does not include the application's name, so the path adds a folder of its
// own.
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
    const std::string where = QDir::toNativeSeparators(m_path).toStdString();
    const auto unusable = [&where](const std::string& reason) {
        return Recalled{form::zoom::normal, fromUtf8(form::zoom::keptUnreadable(where, reason))};
    };
    // Neither a link followed nor a FIFO or a device waited on: what is opened is looked at
    // before a byte of it is read.
    const FileDescriptor file(::open(QFile::encodeName(m_path).constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        // Nothing kept: no file, or no folder for it (a file in the folder's place, which
        // keeping says).
        if (error == ENOENT || error == ENOTDIR) {
            return {form::zoom::normal, {}};
        }
        if (error == ELOOP) {
            return unusable("на его месте символическая ссылка, а не файл");
        }
        return unusable(systemReason(error));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return unusable(systemReason(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return unusable("это не обычный файл");
    }
    if (status.st_uid != ::geteuid()) {
        return unusable("файл принадлежит другому пользователю");
    }
    std::array<char, readAtMost + 1> buffer{};
    std::size_t length = 0;
    while (length < buffer.size()) {
        const ssize_t got = ::read(file.get(), buffer.data() + length, buffer.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return unusable(systemReason(errno));
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    const std::string content(buffer.data(), length);
    std::string digits = content;
    if (!digits.empty() && digits.back() == '\n') {
        digits.pop_back();
    }
    if (length <= readAtMost) {
        if (const std::optional<int> percent = form::zoom::parseStored(digits)) {
            return {*percent, {}};
        }
    }
    return {form::zoom::normal, fromUtf8(form::zoom::keptNotAStep(where, content))};
}

QString ZoomMemory::keep(int percent) const
{
    const std::string where = QDir::toNativeSeparators(m_path).toStdString();
    const auto warning = [&](const std::string& why) {
        return fromUtf8(form::zoom::notKept(percent, where, why));
    };
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return warning("нельзя создать каталог " + QDir::toNativeSeparators(folder).toStdString());
    }
    const QByteArray encodedPath = QFile::encodeName(m_path);
    // A link someone put in the file's place is theirs: it is not replaced, and what it points
    // at is not written either.
    struct stat status {};
    if (::lstat(encodedPath.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        return warning("на его месте символическая ссылка, а не файл");
    }
    // Written whole beside it, then renamed into its place: rename() puts the new file itself
    // there, whatever stood there, and never writes through a link.
    QTemporaryFile written(m_path + QStringLiteral(".XXXXXX"));
    if (!written.open()) {
        return warning(written.errorString().toStdString());
    }
    const QByteArray text = QByteArray::fromStdString(form::zoom::storedText(percent)) + '\n';
    if (written.write(text) != text.size() || !written.flush()) {
        return warning(written.errorString().toStdString());
    }
    if (::rename(QFile::encodeName(written.fileName()).constData(), encodedPath.constData()) != 0) {
        return warning(systemReason(errno));
    }
    written.setAutoRemove(false);
    return {};
}

} // namespace window

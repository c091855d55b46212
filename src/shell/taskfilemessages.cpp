/*
 * Decides what Open does with a path and puts every task-file outcome into words for the user.
 * lookUp sorts a path into a file to read, nothing to open, or something refused with its reason.
 * read passes the encoded path to the shared reader, and readError turns that result into a
 * message or nothing. write saves and reports a failure with the system's own reason.
 */
#include "shell/taskfilemessages.h"

#include "platform/filebytes.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace velmorin::taskfilemessages {

namespace {

// What a special file is, in the words of the messages; nothing for a folder or a file.
std::optional<QString> specialKind(mode_t mode) {
    if (S_ISFIFO(mode))
        return QStringLiteral(u"名前付きパイプ（FIFO）");
    if (S_ISSOCK(mode))
        return QStringLiteral(u"ソケット");
    // Character and block devices share one word; a folder or a regular file passes none of these
    // tests.
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral(u"デバイス");
    return std::nullopt;
}

// Whether the folder holds an entry that shows under this name only once decoded: its name is
// no valid UTF-8, so the text the program holds cannot name it back. Qt's own folder listing
// leaves such names out, so the folder is read directly.
bool undecodableNameExists(const QFileInfo& info) {
    const QString name = info.fileName();
    // Only a name holding U+FFFD can have come from a failed decode, so any other name skips the
    // folder scan.
    if (!name.contains(QChar::ReplacementCharacter))
        return false;
    DIR* folder = ::opendir(QFile::encodeName(info.path()).constData());
    if (folder == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        // Each raw entry name is decoded as the path's name was, so an entry matches when its
        // decoding equals the name shown, though its bytes differ.
        if (QFile::decodeName(entry->d_name) == name) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

}  // namespace

Lookup lookUp(const QString& path) {
    if (filebytes::isOrdinaryFile(path))
        return {.kind = Lookup::Kind::File, .message = {}};
    struct stat status {};
    // An empty path skips stat. When stat fails, the name may exist only as bytes that are not
    // valid UTF-8: encoding a name with U+FFFD in it cannot give those bytes back, so stat could
    // not reach the entry and the folder is scanned instead.
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (const std::optional<QString> kind = specialKind(status.st_mode))
            return {
                .kind = Lookup::Kind::Refused,
                .message = QStringLiteral(u"タスクファイルではなく%1のため、開きませんでした\n%2")
                               .arg(*kind, path)};
    } else if (undecodableNameExists(QFileInfo(path))) {
        return {.kind = Lookup::Kind::Refused,
                .message = QStringLiteral(u"ファイル名が UTF-8 として正しくないため、開けません"
                                          u"（名前を変えると開けます）\n%1")
                               .arg(path)};
    }
    // Everything else gets the default Kind::Missing with an empty message, including a folder or
    // hidden file that stat does find.
    return {};
}

taskdisk::ReadResult read(const QString& path) {
    return taskdisk::readFile(QFile::encodeName(path), std::nullopt);
}

QString missing(const QString& path) {
    return QStringLiteral(u"ファイルが存在しません\n%1").arg(path);
}

std::optional<QString> readError(const QString& path, const taskdisk::ReadResult& read) {
    switch (read.problem) {
        case taskdisk::ReadProblem::None:
            return std::nullopt;
        case taskdisk::ReadProblem::CannotOpen:
        case taskdisk::ReadProblem::CannotRead:
            // Both failures go on to the general message at the end.
            break;
        case taskdisk::ReadProblem::TooLarge:
            return QStringLiteral(u"ファイルの大きさが%1MBを超えているため、開きませんでした\n%2")
                .arg(taskcodec::kMaxFileBytes / (1024 * 1024))
                .arg(path);
        case taskdisk::ReadProblem::TooManyLines:
            return QStringLiteral(u"ファイルの行数が%1行を超えているため、開きませんでした\n%2")
                .arg(taskcodec::kMaxLines)
                .arg(path);
    }
    return QStringLiteral(u"ファイルを読み込めませんでした\n%1").arg(path);
}

std::optional<QString> write(const QString& path, const QStringList& lines) {
    const taskdisk::WriteResult written = taskdisk::writeFile(QFile::encodeName(path), lines);
    switch (written.problem) {
        case taskdisk::WriteProblem::None:
            return std::nullopt;
        case taskdisk::WriteProblem::Unencodable:
            return QStringLiteral(
                       u"%1行目にファイルへ保存できない文字があるため、保存しませんでした\n%2")
                .arg(written.unencodableLine + 1)
                .arg(path);
        case taskdisk::WriteProblem::CannotWrite:
            break;
    }
    // Unlike the other messages, this one also names the cause, from the system error the writer
    // recorded.
    return QStringLiteral(u"ファイルを保存できませんでした（%1）\n%2")
        .arg(systemError(written.systemError), path);
}

}  // namespace velmorin::taskfilemessages

/*
 * Turns an errno value into Japanese words for a message: the switch names the common causes, and
 * any other value falls through to the system's own text with its number.
 */
#include "platform/systemerror.h"

#include <cerrno>
#include <cstring>

namespace velmorin {

QString systemError(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral(u"存在しません");
        case EACCES:
        // EACCES and EPERM read the same to a user, so both give one message.
        case EPERM:
            return QStringLiteral(u"権限がありません");
        case EISDIR:
            return QStringLiteral(u"フォルダーです");
        case ENOTDIR:
            return QStringLiteral(u"途中の名前がフォルダーではありません");
        case ENOSPC:
            return QStringLiteral(u"空き容量がありません");
        case EPIPE:
            return QStringLiteral(u"読み手がいなくなりました");
        case EROFS:
            return QStringLiteral(u"読み取り専用です");
        case ENAMETOOLONG:
            return QStringLiteral(u"名前が長すぎます");
        default:
            break;
    }
    // Anything rarer keeps the system's own words, with the number to look them up by.
    return QStringLiteral(u"エラー %1: %2")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace velmorin

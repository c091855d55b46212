#pragma once

#include <QSettings>
#include <QString>

namespace velmorin {

// The names the program's settings file goes by (~/.config/velmorin/velmorin2.conf), written
// once: every part that keeps a setting opens the same file, with or without an application
// object (a command-line answer and the tests have none).
inline const QString kSettingsOrganisation = QStringLiteral("velmorin");
inline const QString kSettingsApplication = QStringLiteral("velmorin2");

inline QSettings programSettings() {
    return QSettings(kSettingsOrganisation, kSettingsApplication);
}

}  // namespace velmorin

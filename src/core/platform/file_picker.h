#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

// The file-open dialog. `context` is a QML object of the screen that asks (the dialog is
// made in its engine and over its window).
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // The chosen files (one, or several when `several`) as local paths ("" for a choice that has none), or none
  // when the dialog was cancelled. `extensions` are bare ("jpg", "png").
  virtual QCoro::Task<std::optional<QStringList>> open(QObject* context, QString title,
                                                       QStringList extensions, bool several = false) = 0;
};

// The dialog's name patterns for bare extensions, matching any letter case ("*.[jJ][pP][gG]"), so
// IMG_0001.JPG is offered where file names are case-sensitive; Windows matches case-blind already.
QStringList caseBlindPatterns(const QStringList& extensions);

// The QtQuick.Dialogs FileDialog.
class QuickFilePicker final : public FilePicker {
 public:
  QCoro::Task<std::optional<QStringList>> open(QObject* context, QString title, QStringList extensions,
                                               bool several = false) override;
};

}  // namespace quarn

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace quarn {

// The dialog could not be shown at all (as opposed to being cancelled).
class FilePickerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file-open dialog. `context` is an object of the screen that asks; the dialog stays above
// that screen's window.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // The chosen files (one, or several when `several`) as local paths ("" for a choice that has none), or none
  // when the dialog was cancelled. `extensions` are bare ("jpg", "png"). Throws FilePickerError when
  // no dialog can be shown.
  virtual QCoro::Task<std::optional<QStringList>> open(QObject* context, QString title,
                                                       QStringList extensions, bool several = false) = 0;
};

// The dialog's name patterns for bare extensions, matching any letter case ("*.[jJ][pP][gG]"), so
// IMG_0001.JPG is offered where file names are case-sensitive; Windows matches case-blind already.
QStringList caseBlindPatterns(const QStringList& extensions);

// The system's file dialog (QFileDialog) as a window of its own: the native one on Windows, the
// platform theme's or Qt's own on Linux.
class SystemFilePicker final : public FilePicker {
 public:
  QCoro::Task<std::optional<QStringList>> open(QObject* context, QString title, QStringList extensions,
                                               bool several = false) override;
};

}  // namespace quarn

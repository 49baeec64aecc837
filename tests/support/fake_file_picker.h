#pragma once

#include "core/platform/file_picker.h"

#include <QList>
#include <QObject>

namespace quarn::test {

// A file picker that answers with the scripted choice and records each request. With `hold` set
// the dialog stays open until `release()`.
class FakeFilePicker final : public QObject, public quarn::FilePicker {
  Q_OBJECT
 public:
  struct Request {
    QString title;
    QStringList extensions;
    bool several = false;
  };
  QCoro::Task<std::optional<QStringList>> open(QObject* context, QString title, QStringList extensions,
                                               bool several = false) override;
  void release() { Q_EMIT released(); }

  std::optional<QStringList> answer;  // none: cancelled
  QList<Request> requests;
  bool hold = false;
  bool fail = false;  // the dialog cannot open (FilePickerError)
  int openNow = 0;    // dialogs open at this moment

 Q_SIGNALS:
  void released();
};

}  // namespace quarn::test

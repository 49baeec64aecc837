#pragma once

#include "core/platform/file_picker.h"

#include <QList>

namespace quarn::test {

// A file picker that answers at once with the scripted choice and records each request.
class FakeFilePicker final : public quarn::FilePicker {
 public:
  struct Request {
    QString title;
    QStringList extensions;
  };
  QCoro::Task<std::optional<QStringList>> open(QObject* context, QString title,
                                               QStringList extensions) override;

  std::optional<QStringList> answer;  // none: cancelled
  QList<Request> requests;
};

}  // namespace quarn::test

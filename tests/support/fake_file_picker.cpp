/*
 * Logs the call before it can throw or wait; a held call reads `answer` only after the release, so
 * a test can set it meanwhile.
 */
#include "fake_file_picker.h"

#include <qcoro/qcorosignal.h>

namespace quarn::test {

QCoro::Task<std::optional<QStringList>> FakeFilePicker::open(QObject*, QString title, QStringList extensions,
                                                             bool several) {
  requests.append(Request{title, extensions, several});
  if (fail) throw FilePickerError("no dialog");
  ++openNow;
  if (hold) co_await qCoro(this, &FakeFilePicker::released);
  --openNow;
  co_return answer;
}

}  // namespace quarn::test

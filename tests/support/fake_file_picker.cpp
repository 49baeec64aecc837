#include "fake_file_picker.h"

namespace quarn::test {

QCoro::Task<std::optional<QStringList>> FakeFilePicker::open(QObject*, QString title,
                                                             QStringList extensions) {
  requests.append(Request{title, extensions});
  co_return answer;
}

}  // namespace quarn::test

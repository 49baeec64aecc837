#pragma once

#include "shared/theme/app_theme.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace quarn {

// Whether the compose text is being edited or only viewed.
enum class EditorViewStatus { editable, viewOnly };

// The editor's view status, the compose field's text input and the application's accent theme.
struct EditorState {
  AppTheme appTheme = AppTheme::purple;
  EditorViewStatus viewStatus = EditorViewStatus::viewOnly;
  // The compose field's text input, owned by the composing view. Held weakly: it reads as null
  // once the view has destroyed it.
  QPointer<QObject> textEditController;

  // Each given value replaces the current one; absent ones keep it.
  EditorState copyWith(std::optional<AppTheme> theme = std::nullopt,
                       std::optional<QObject*> input = std::nullopt,
                       std::optional<EditorViewStatus> status = std::nullopt) const {
    EditorState next = *this;
    if (theme) next.appTheme = *theme;
    if (input) next.textEditController = *input;
    if (status) next.viewStatus = *status;
    return next;
  }

  bool operator==(const EditorState& other) const {
    return appTheme == other.appTheme && viewStatus == other.viewStatus &&
           textEditController.data() == other.textEditController.data();
  }
};

}  // namespace quarn

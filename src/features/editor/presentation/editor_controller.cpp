/*
 * Keeps the editor's view status, text input and accent theme as one state value. Setters pass
 * setState a copy with only the given fields replaced, and create() hands QML the holder that the
 * scope's provider returns.
 */
#include "editor_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

#include <QMetaEnum>

namespace quarn {

EditorController::EditorController(QObject* parent) : Holder(EditorState{}, parent) {}

EditorController* EditorController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, editorControllerProvider);
}

void EditorController::setEditMode(EditorViewStatus status, QObject* input) {
  setState(state().copyWith(std::nullopt, input ? std::optional<QObject*>(input) : std::nullopt, status));
}

void EditorController::setTheme(AppTheme theme) {
  setState(state().copyWith(theme));
}

void EditorController::setThemeIndex(int index) {
  // valueToKey returns null for a number that names no AppTheme, so such an index leaves the theme
  // unchanged.
  if (!QMetaEnum::fromType<AppTheme>().valueToKey(index)) return;
  setTheme(static_cast<AppTheme>(index));
}

EditorController& editorControllerProvider(RootScope& scope) {
  return scope.provide<EditorController>([] { return new EditorController(nullptr); });
}

}  // namespace quarn

// The editor view state, the composing flag and the root's accent theme following them.
#include "app/playground_app.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/editor_controller.h"
#include "shared/theme/theme_bridge.h"
#include "test_platform.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quarn;

// Each test makes its own platform and then a scope on it, so controller state doesn't carry over
// from one test to the next. The platform is declared first because locals are destroyed in
// reverse order and the scope refers to it.
class TestEditorState : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void startsPurpleAndViewOnly() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    const EditorState& s = editorControllerProvider(scope).state();
    QVERIFY(s.appTheme == AppTheme::purple);
    QCOMPARE(s.viewStatus, EditorViewStatus::viewOnly);
    QVERIFY(!s.textEditController);
    QVERIFY(!composingProvider(scope).composing());
  }

  void editModeKeepsTheInputUntilReplaced() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    EditorController& editor = editorControllerProvider(scope);
    QObject first, second;
    // The second argument is the input object. Leaving it out, as the later viewOnly call does,
    // keeps the one already held; only passing another replaces it.
    editor.setEditMode(EditorViewStatus::editable, &first);
    QVERIFY(editor.editable());
    QCOMPARE(editor.textEditController(), &first);

    editor.setEditMode(EditorViewStatus::viewOnly);
    QVERIFY(!editor.editable());
    QCOMPARE(editor.textEditController(), &first);

    editor.setEditable(true, &second);
    QCOMPARE(editor.textEditController(), &second);
  }

  void inputThatDisappearsReadsAsNone() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    EditorController& editor = editorControllerProvider(scope);
    auto* input = new QObject;
    editor.setEditMode(EditorViewStatus::editable, input);
    delete input;  // the composing view went away
    // The controller must notice the deletion by itself, since nobody tells it. Otherwise it would
    // hand out a dangling pointer here.
    QCOMPARE(editor.textEditController(), nullptr);
    // A mode change without an input keeps the held one, which by now is none; the deleted object
    // must not come back.
    editor.setEditMode(EditorViewStatus::viewOnly);
    QCOMPARE(editor.textEditController(), nullptr);
  }

  void equalChangesNotifyNobody() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    EditorController& editor = editorControllerProvider(scope);
    ComposingController& composing = composingProvider(scope);
    // The spies are attached after both holders exist, so the counts cover just the calls below.
    QSignalSpy editorSpy(&editor, &HolderBase::stateChanged);
    QSignalSpy composingSpy(&composing, &HolderBase::stateChanged);

    // Purple, viewOnly and not composing are the starting values, so these three calls change
    // nothing.
    editor.setTheme(AppTheme::purple);
    editor.setEditMode(EditorViewStatus::viewOnly);
    composing.stop();
    QCOMPARE(editorSpy.count(), 0);
    QCOMPARE(composingSpy.count(), 0);
    QVERIFY(!composing.composing());

    composing.start();
    composing.start();
    // Two starts give one notification: the second finds the flag already set.
    QCOMPARE(composingSpy.count(), 1);
    composing.stop();
    QVERIFY(!composing.composing());
  }

  void themeIndexFromQml() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    EditorController& editor = editorControllerProvider(scope);
    editor.setThemeIndex(int(AppTheme::green));
    QVERIFY(editor.state().appTheme == AppTheme::green);
    // An integer from QML can't be trusted to name a theme, so an unknown one leaves green in
    // place.
    editor.setThemeIndex(42);  // not a theme: ignored
    QVERIFY(editor.state().appTheme == AppTheme::green);
  }

  void rootFollowsOnlyTheTheme() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    PlaygroundApp app(scope);
    // The bridge is reached through a static accessor, not through the scope, so it is not tied to
    // this test's scope.
    ThemeBridge* bridge = ThemeBridge::instance();
    QVERIFY(bridge->accent() == AppTheme::purple);
    QSignalSpy spy(bridge, &ThemeBridge::changed);

    EditorController& editor = editorControllerProvider(scope);
    QObject input;
    editor.setEditMode(EditorViewStatus::editable, &input);
    // The editor state did change, but the root passes on the theme alone; the mode change must
    // not reach the bridge.
    QCOMPARE(spy.count(), 0);

    editor.setTheme(AppTheme::red);
    QVERIFY(bridge->accent() == AppTheme::red);
    QCOMPARE(spy.count(), 1);
    editor.setTheme(AppTheme::purple);
    QVERIFY(bridge->accent() == AppTheme::purple);
  }
};

QTEST_MAIN(TestEditorState)
#include "tst_editor_state.moc"

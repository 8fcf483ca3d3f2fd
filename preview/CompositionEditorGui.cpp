/*
 * Keeps one plain pointer to the editor; setting replaces it, deleting nothing.
 */
#include "preview/CompositionEditorGui.h"

namespace kivo {
namespace {
CompositionEditor *g_editor = nullptr;
}

CompositionEditor *compositionEditor() { return g_editor; }
void setCompositionEditor(CompositionEditor *editor) { g_editor = editor; }

} // namespace kivo

/*
 * Keeps one program-wide list of view extensions, built on first use, and runs them in
 * registration order on a view's hooks.
 */
#include "gui/main/view_hooks.h"

#include <vector>

namespace {
std::vector<ViewExtension>& Extensions() {
    static std::vector<ViewExtension> extensions;
    return extensions;
}
}  // namespace

void RegisterViewExtension(ViewExtension extension) {
    Extensions().push_back(std::move(extension));
}

void RunViewExtensions(CVexorinView& view, ViewHooks& hooks) {
    for (const auto& extension : Extensions()) {
        extension(view, hooks);
    }
}

// Drags files onto the program's window the way a file manager does, for the
// end-to-end tests: a small GTK window offers the paths as "text/uri-list", and the
// X test extension moves the pointer from it to a point of the screen.
//   qv_e2e_drag <drop|leave|hold> <x> <y> <path>...
// "drop" releases the button at (x, y); "leave" goes there and back and releases
// over its own window, so the target sees the drag arrive and leave; "hold" does the
// same but stays over (x, y) for about three seconds first, long enough to look at
// the window while files hover over it.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSourceX = 1600, kSourceY = 60, kSourceSize = 200;

struct Plan {
  bool drop = true;
  int hover_steps = 6;
  int x = 0, y = 0;
  std::vector<std::string> uris;
  std::vector<std::pair<int, int>> steps;  // pointer positions after the press
  std::size_t next = 0;
};

Plan plan;

Display* xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

void move_to(int x, int y) {
  XTestFakeMotionEvent(xdisplay(), -1, x, y, CurrentTime);
  XFlush(xdisplay());
}

void add_path(int x0, int y0, int x1, int y1, int n) {
  for (int i = 1; i <= n; ++i) plan.steps.emplace_back(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
}

gboolean finish(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

gboolean step(gpointer) {
  if (plan.next < plan.steps.size()) {
    move_to(plan.steps[plan.next].first, plan.steps[plan.next].second);
    ++plan.next;
    return G_SOURCE_CONTINUE;
  }
  XTestFakeButtonEvent(xdisplay(), 1, False, CurrentTime);
  XFlush(xdisplay());
  g_timeout_add(1500, finish, nullptr);
  return G_SOURCE_REMOVE;
}

gboolean start(gpointer) {
  int sx = kSourceX + kSourceSize / 2, sy = kSourceY + kSourceSize / 2;
  move_to(sx, sy);
  XTestFakeButtonEvent(xdisplay(), 1, True, CurrentTime);
  XFlush(xdisplay());
  add_path(sx, sy, sx - 30, sy, 3);  // past the drag threshold
  add_path(sx - 30, sy, plan.x, plan.y, 12);
  for (int i = 0; i < plan.hover_steps; ++i) plan.steps.emplace_back(plan.x + (i % 2), plan.y);  // hover
  if (!plan.drop) add_path(plan.x, plan.y, sx, sy, 12);
  g_timeout_add(50, step, nullptr);
  return G_SOURCE_REMOVE;
}

void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<gchar*> uris;
  for (std::string& u : plan.uris) uris.push_back(u.data());
  uris.push_back(nullptr);
  gtk_selection_data_set_uris(data, uris.data());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 5 || (mode != "drop" && mode != "leave" && mode != "hold")) {
    std::fprintf(stderr, "usage: qv_e2e_drag <drop|leave|hold> <x> <y> <path>...\n");
    return 1;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "qv_e2e_drag: no display\n");
    return 1;
  }
  plan.drop = mode == "drop";
  if (mode == "hold") plan.hover_steps = 60;
  plan.x = std::atoi(argv[2]);
  plan.y = std::atoi(argv[3]);
  for (int i = 4; i < argc; ++i) {
    gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
    if (!uri) return 1;
    plan.uris.emplace_back(uri);
    g_free(uri);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_move(GTK_WINDOW(window), kSourceX, kSourceY);
  gtk_window_set_default_size(GTK_WINDOW(window), kSourceSize, kSourceSize);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("files"));
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_data_get), nullptr);
  gtk_widget_show_all(window);
  g_timeout_add(700, start, nullptr);
  g_timeout_add(30000, finish, nullptr);
  gtk_main();
  return 0;
}

/*
 * Shows GTK message dialogs in two ways. The question returns at once, and its answer arrives
 * later through the dialog's response signal, on the loop that is already running. The notice runs
 * a loop of its own until it is closed, so it needs no running application. Both pass the message
 * as an argument to "%s", so a percent sign in it is shown as it stands.
 */
#include "host/gtk/message_box.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace tw {

void askYesNo(const MessageRequest& request, std::function<void(bool yes)> answer) {
  GList* windows = gtk_window_list_toplevels();  // the main window is the only one
  GtkWindow* parent = windows ? GTK_WINDOW(windows->data) : nullptr;
  g_list_free(windows);
  // A kind other than "error" or "info" is shown as a warning.
  GtkMessageType type = request.kind == "error"  ? GTK_MESSAGE_ERROR
                        : request.kind == "info" ? GTK_MESSAGE_INFO
                                                 : GTK_MESSAGE_WARNING;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_NONE, "%s", request.message.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_No", GTK_RESPONSE_NO, "_Yes", GTK_RESPONSE_YES,
                         nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  // The response comes after this function has returned, so the callback lives on the heap until
  // the signal's closure deletes it.
  auto* callback = new std::function<void(bool)>(std::move(answer));
  // Only the Yes button answers true; closing the dialog without a button gives another response
  // and counts as No.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
        (*static_cast<std::function<void(bool)>*>(data))(response == GTK_RESPONSE_YES);
        gtk_widget_destroy(GTK_WIDGET(self));
      }),
      callback,
      [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

void showNotice(const std::string& title, const std::string& message) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // A polite end closes it like its button, as it does the main window.
  guint ending = g_unix_signal_add(
      SIGTERM,
      +[](gpointer data) -> gboolean {
        gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_CLOSE);
        // The source must stay installed, because it is removed by its id once the dialog has
        // closed.
        return G_SOURCE_CONTINUE;
      },
      dialog);
  gtk_dialog_run(GTK_DIALOG(dialog));
  g_source_remove(ending);
  gtk_widget_destroy(dialog);
}

}  // namespace tw

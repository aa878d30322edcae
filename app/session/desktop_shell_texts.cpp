// The desktop runner's and the update bar's texts in the nine interface languages.
#include "session/desktop_shell_texts.h"

#include <array>

namespace kavo {

namespace {

// Looks up the app's fixed desktop sentences by key and language and returns them as QString. Both
// public functions go through one template search over static tables, so a table row is the only
// thing to add for a new text. The shell lookup can try two tables: on hosts other than Windows it
// asks a small table of overrides first and falls back to the shared one, while the update texts
// have one table for all hosts. A key that no table holds comes back unchanged, and the fallback
// between tables is built on that.
struct Entry {
    // Compared as Latin-1, so keys stay plain ASCII; the texts beside them are read as UTF-8.
    const char* key;
    // A row with fewer than nine texts still compiles, because the remaining pointers become null,
    // and those languages would then show an empty string. A new language needs a larger array and
    // one more text in each row of each table.
    std::array<const char*, 9> texts; // in the order of AppLanguage
};

// The wording for Windows, and on other hosts the source of the keys that the notification area
// table does not override. The "trayQuit" labels are quoted word for word inside the notification
// area texts, so a changed label has to be changed there as well, in the same language.
const Entry kShellTexts[] = {
    {"newMessage",
     {"New message", "新しいメッセージ", "发来一条新消息", "새 메시지", "Mensaje nuevo", "Nouveau message",
      "Neue Nachricht", "Nova mensagem", "Новое сообщение"}},
    {"lockedMessage",
     {"You have a new message.", "新しいメッセージがあります。", "你有一条新消息。", "새 메시지가 있습니다.",
      "Tienes un mensaje nuevo.", "Vous avez un nouveau message.", "Du hast eine neue Nachricht.",
      "Você tem uma nova mensagem.", "У вас новое сообщение."}},
    {"trayOpen",
     {"Open Kavos", "Kavos を開く", "打开 Kavos", "Kavos 열기", "Abrir Kavos", "Ouvrir Kavos", "Kavos öffnen",
      "Abrir Kavos", "Открыть Kavos"}},
    {"trayQuit",
     {"Quit Kavos", "Kavos を終了", "退出 Kavos", "Kavos 종료", "Salir de Kavos", "Quitter Kavos", "Kavos beenden",
      "Sair do Kavos", "Выйти из Kavos"}},
    {"trayTitle",
     {"Kavos is still running", "Kavos は動作中です", "Kavos 仍在运行", "Kavos가 계속 실행 중입니다",
      "Kavos sigue abierto", "Kavos reste ouvert", "Kavos läuft weiter", "O Kavos continua aberto",
      "Kavos продолжает работать"}},
    {"trayBody",
     {"Messages keep arriving. To quit, right-click the Kavos icon at the right end of the taskbar (it may be under ^).",
      "メッセージは引き続き届きます。終了するには、タスクバー右端の Kavos アイコンを右クリックしてください（^ の中にある場合があります）。",
      "它会继续接收消息。要退出，请右键点击任务栏右侧的 Kavos 图标（可能收在 ^ 里）。",
      "메시지는 계속 수신됩니다. 종료하려면 작업 표시줄 오른쪽의 Kavos 아이콘을 마우스 오른쪽 버튼으로 클릭하세요(^ 안에 있을 수 있습니다).",
      "Seguirá recibiendo mensajes. Para salir, haz clic derecho en el icono de Kavos a la derecha de la barra de tareas (puede estar en ^).",
      "Les messages continuent d’arriver. Pour quitter, faites un clic droit sur l’icône Kavos à droite de la barre des tâches (elle peut être sous ^).",
      "Nachrichten kommen weiter an. Zum Beenden mit der rechten Maustaste auf das Kavos-Symbol rechts in der Taskleiste klicken (eventuell unter ^).",
      "As mensagens continuam chegando. Para sair, clique com o botão direito no ícone do Kavos à direita da barra de tarefas (pode estar em ^).",
      "Сообщения продолжают приходить. Чтобы выйти, щёлкните правой кнопкой по значку Kavos справа на панели задач (он может быть под ^)."}},
    // With an app password the program locks when hidden and receives nothing until it is unlocked.
    {"trayBodyLocked",
     {"Kavos locks while it is hidden and receives messages again once you unlock it. To quit, right-click the Kavos icon at the right end of the taskbar (it may be under ^).",
      "Kavos は隠れている間ロックされ、ロックを解除するとメッセージの受信を再開します。終了するには、タスクバー右端の Kavos アイコンを右クリックしてください（^ の中にある場合があります）。",
      "Kavos 隐藏时会锁定，解锁后才会继续接收消息。要退出，请右键点击任务栏右侧的 Kavos 图标（可能收在 ^ 里）。",
      "Kavos는 숨겨져 있는 동안 잠기며, 잠금을 해제하면 메시지를 다시 수신합니다. 종료하려면 작업 표시줄 오른쪽의 Kavos 아이콘을 마우스 오른쪽 버튼으로 클릭하세요(^ 안에 있을 수 있습니다).",
      "Kavos se bloquea mientras está oculto y vuelve a recibir mensajes cuando lo desbloqueas. Para salir, haz clic derecho en el icono de Kavos a la derecha de la barra de tareas (puede estar en ^).",
      "Kavos se verrouille tant qu’il est masqué et reçoit de nouveau les messages dès que vous le déverrouillez. Pour quitter, faites un clic droit sur l’icône Kavos à droite de la barre des tâches (elle peut être sous ^).",
      "Kavos sperrt sich, solange es ausgeblendet ist, und empfängt Nachrichten wieder, sobald du es entsperrst. Zum Beenden mit der rechten Maustaste auf das Kavos-Symbol rechts in der Taskleiste klicken (eventuell unter ^).",
      "O Kavos é bloqueado enquanto está oculto e volta a receber mensagens quando você o desbloqueia. Para sair, clique com o botão direito no ícone do Kavos à direita da barra de tarefas (pode estar em ^).",
      "Пока Kavos скрыт, он заблокирован и снова получает сообщения после разблокировки. Чтобы выйти, щёлкните правой кнопкой по значку Kavos справа на панели задач (он может быть под ^)."}},
};

#ifndef Q_OS_WIN
// On the Linux host the tray is the desktop's notification area, wherever the desktop puts it, and its
// menu opens with the click the desktop uses for it.
const Entry kNotificationAreaTexts[] = {
    {"trayBody",
     {"Messages keep arriving. To quit, open the menu of the Kavos icon in the notification area and choose Quit Kavos.",
      "メッセージは引き続き届きます。終了するには、通知領域の Kavos アイコンのメニューを開き、「Kavos を終了」を選んでください。",
      "它会继续接收消息。要退出，请打开通知区域中 Kavos 图标的菜单，然后选择“退出 Kavos”。",
      "메시지는 계속 수신됩니다. 종료하려면 알림 영역의 Kavos 아이콘 메뉴를 열고 ‘Kavos 종료’를 선택하세요.",
      "Seguirá recibiendo mensajes. Para salir, abre el menú del icono de Kavos en el área de notificación y elige «Salir de Kavos».",
      "Les messages continuent d’arriver. Pour quitter, ouvrez le menu de l’icône Kavos dans la zone de notification et choisissez « Quitter Kavos ».",
      "Nachrichten kommen weiter an. Zum Beenden das Menü des Kavos-Symbols im Benachrichtigungsbereich öffnen und „Kavos beenden“ wählen.",
      "As mensagens continuam chegando. Para sair, abra o menu do ícone do Kavos na área de notificação e escolha “Sair do Kavos”.",
      "Сообщения продолжают приходить. Чтобы выйти, откройте меню значка Kavos в области уведомлений и выберите «Выйти из Kavos»."}},
    {"trayBodyLocked",
     {"Kavos locks while it is hidden and receives messages again once you unlock it. To quit, open the menu of the Kavos icon in the notification area and choose Quit Kavos.",
      "Kavos は隠れている間ロックされ、ロックを解除するとメッセージの受信を再開します。終了するには、通知領域の Kavos アイコンのメニューを開き、「Kavos を終了」を選んでください。",
      "Kavos 隐藏时会锁定，解锁后才会继续接收消息。要退出，请打开通知区域中 Kavos 图标的菜单，然后选择“退出 Kavos”。",
      "Kavos는 숨겨져 있는 동안 잠기며, 잠금을 해제하면 메시지를 다시 수신합니다. 종료하려면 알림 영역의 Kavos 아이콘 메뉴를 열고 ‘Kavos 종료’를 선택하세요.",
      "Kavos se bloquea mientras está oculto y vuelve a recibir mensajes cuando lo desbloqueas. Para salir, abre el menú del icono de Kavos en el área de notificación y elige «Salir de Kavos».",
      "Kavos se verrouille tant qu’il est masqué et reçoit de nouveau les messages dès que vous le déverrouillez. Pour quitter, ouvrez le menu de l’icône Kavos dans la zone de notification et choisissez « Quitter Kavos ».",
      "Kavos sperrt sich, solange es ausgeblendet ist, und empfängt Nachrichten wieder, sobald du es entsperrst. Zum Beenden das Menü des Kavos-Symbols im Benachrichtigungsbereich öffnen und „Kavos beenden“ wählen.",
      "O Kavos é bloqueado enquanto está oculto e volta a receber mensagens quando você o desbloqueia. Para sair, abra o menu do ícone do Kavos na área de notificação e escolha “Sair do Kavos”.",
      "Пока Kavos скрыт, он заблокирован и снова получает сообщения после разблокировки. Чтобы выйти, откройте меню значка Kavos в области уведомлений и выберите «Выйти из Kavos»."}},
};
#endif

// Each "available" text carries the literal "{version}", which the update bar's message replaces
// after the lookup. A translation that drops or alters the placeholder would show no version
// number.
const Entry kUpdateTexts[] = {
    {"available",
     {"Kavos {version} is available.", "Kavos {version} が利用できます。", "Kavos {version} 已发布。",
      "Kavos {version}을(를) 사용할 수 있습니다.", "Kavos {version} ya está disponible.", "Kavos {version} est disponible.",
      "Kavos {version} ist verfügbar.", "O Kavos {version} está disponível.", "Доступна версия Kavos {version}."}},
    {"download",
     {"Download", "ダウンロード", "下载", "다운로드", "Descargar", "Télécharger", "Herunterladen", "Baixar", "Скачать"}},
    {"later", {"Later", "後で", "以后再说", "나중에", "Más tarde", "Plus tard", "Später", "Depois", "Позже"}},
};

// N is deduced from the array passed in, so tables of different lengths share this search and no
// row count has to be kept by hand.
template <std::size_t N>
QString lookUp(const Entry (&table)[N], AppLanguage language, const QString& key)
{
    // The first matching row wins, so a key repeated further down a table would never be reached.
    // The language index is not range-checked by the array, so it has to lie between 0 and 8 in
    // the order of the texts.
    for (const Entry& entry : table)
        if (key == QLatin1String(entry.key)) return QString::fromUtf8(entry.texts[languageIndex(language)]);
    // Returning the key instead of an empty string gives the caller something visible, and lets it
    // recognise a miss by comparing the result with what it asked for.
    return key;
}

} // namespace

// Off Windows, "trayBody" is answered by the notification area table, while "trayOpen" is not in
// it, comes back as "trayOpen" and is then found in the shared table as "Open Kavos" for English.
QString desktopShellText(AppLanguage language, const QString& key)
{
#ifndef Q_OS_WIN
    // This table has to be asked before the shared one, which holds the same two keys with
    // directions for the Windows taskbar.
    const QString onThisHost = lookUp(kNotificationAreaTexts, language, key);
    // A result equal to the key means a miss. This holds as long as no text in the override table
    // is identical to its own key.
    if (onThisHost != key) return onThisHost;
#endif
    // The last table asked, so a key unknown here as well is handed back to the caller as it is.
    return lookUp(kShellTexts, language, key);
}

// The three update texts do not depend on the host, so no override is tried. The placeholder is
// returned unfilled, since the version is known only to the caller.
QString desktopUpdateText(AppLanguage language, const QString& key)
{
    // Shell keys are not searched here: "trayOpen" would come back as "trayOpen".
    return lookUp(kUpdateTexts, language, key);
}

} // namespace kavo

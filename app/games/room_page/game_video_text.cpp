/*
 * Finds a phrase in a constant table by its key, then picks the translation by using the
 * language's numeric value as a column index. A lookup depends on nothing but the key and the
 * language; the variant that takes the app state reads the current language from the config on
 * each call. A missing translation or a mistyped key still yields a string, so callers have no
 * error to handle.
 */
#include "games/room_page/game_video_text.h"

#include "session/app_state.h"

#include <array>

namespace kavo {
namespace {

// One row: the key that callers pass and its translations as UTF-8 literals. The column position
// is the only link to a language, so a text in the wrong place shows up under another language
// without a compile error.
struct VideoText {
    const char* key;
    std::array<const char*, 9> texts; // en, ja, zh, ko, es, fr, de, pt, ru
};

// The row count is part of the type, so a row added without raising 11 does not compile. Keys must
// stay unique, because the search stops at the first match.
const std::array<VideoText, 11> kTexts{{
    {"button",
     {"Video with players", "プレイヤーとビデオ通話", "与玩家视频", "플레이어와 영상 통화", "Videollamada con jugadores",
      "Vidéo avec les joueurs", "Video mit Mitspielern", "Vídeo com jogadores", "Видео с игроками"}},
    {"pick",
     {"Video call with…", "ビデオ通話の相手…", "视频通话对象…", "영상 통화 상대…", "Videollamada con…", "Appel vidéo avec…",
      "Videoanruf mit…", "Videochamada com…", "Видеозвонок с…"}},
    {"needsContact",
     {"Add them as a contact to video call while you play.", "プレイ中にビデオ通話するには連絡先に追加してください。",
      "添加为联系人后即可边玩边视频通话。", "플레이 중 영상 통화를 하려면 연락처에 추가하세요.",
      "Añádelos como contacto para videollamar mientras juegas.",
      "Ajoutez-les à vos contacts pour les appeler en vidéo pendant la partie.",
      "Füge sie als Kontakt hinzu, um beim Spielen per Video zu telefonieren.",
      "Adicione-os como contato para fazer videochamada enquanto joga.",
      "Добавьте их в контакты, чтобы созваниваться по видео во время игры."}},
    {"busy",
     {"You are already in a call.", "すでに通話中です。", "你已在通话中。", "이미 통화 중입니다.", "Ya estás en una llamada.",
      "Vous êtes déjà en communication.", "Du bist bereits in einem Anruf.", "Você já está em uma chamada.",
      "Вы уже разговариваете."}},
    {"safety",
     {"This contact's safety code changed. Check it in your chat first.",
      "この連絡先の安全コードが変わりました。先にチャットで確認してください。", "该联系人的安全码已更改，请先在聊天中核对。",
      "이 연락처의 보안 코드가 바뀌었습니다. 먼저 채팅에서 확인하세요.",
      "El código de seguridad de este contacto cambió. Compruébalo primero en el chat.",
      "Le code de sécurité de ce contact a changé. Vérifiez-le d'abord dans la discussion.",
      "Der Sicherheitscode dieses Kontakts hat sich geändert. Prüfe ihn zuerst im Chat.",
      "O código de segurança deste contato mudou. Confira-o primeiro na conversa.",
      "Код безопасности этого контакта изменился. Сначала проверьте его в чате."}},
    {"expand",
     {"Full screen", "全画面", "全屏", "전체 화면", "Pantalla completa", "Plein écran", "Vollbild", "Tela cheia",
      "Во весь экран"}},
    {"shrink",
     {"Minimize", "最小化", "最小化", "최소화", "Minimizar", "Réduire", "Minimieren", "Minimizar", "Свернуть"}},
    {"window",
     {"Call in progress. Tap to return to the call.", "通話中です。タップして通話に戻ります。", "通话进行中，点按返回通话。",
      "통화 중입니다. 탭하여 통화로 돌아가세요.", "Llamada en curso. Toca para volver a la llamada.",
      "Appel en cours. Touchez pour revenir à l'appel.", "Anruf läuft. Tippe, um zum Anruf zurückzukehren.",
      "Chamada em andamento. Toque para voltar à chamada.", "Идёт звонок. Нажмите, чтобы вернуться к звонку."}},
    {"cameraBusy",
     {"The camera is in use by your video call.", "カメラはビデオ通話で使用中です。", "摄像头正被视频通话占用。",
      "카메라가 영상 통화에서 사용 중입니다.", "La cámara está en uso por tu videollamada.",
      "La caméra est utilisée par votre appel vidéo.", "Die Kamera wird von deinem Videoanruf verwendet.",
      "A câmera está em uso pela sua videochamada.", "Камера занята видеозвонком."}},
    {"voiceBusy",
     {"You can't record a voice message during a call.", "通話中は音声メッセージを録音できません。", "通话期间无法录制语音消息。",
      "통화 중에는 음성 메시지를 녹음할 수 없습니다.", "No puedes grabar un mensaje de voz durante una llamada.",
      "Impossible d'enregistrer un message vocal pendant un appel.",
      "Während eines Anrufs kannst du keine Sprachnachricht aufnehmen.",
      "Não é possível gravar uma mensagem de voz durante uma chamada.",
      "Во время звонка нельзя записать голосовое сообщение."}},
    {"videoMuted",
     {"Muted during your call", "通話中はミュート", "通话期间已静音", "통화 중 음소거", "Silenciado durante tu llamada",
      "Muet pendant votre appel", "Während deines Anrufs stumm", "Sem som durante sua chamada",
      "Без звука во время звонка"}},
}};

} // namespace

QString gameVideoTextFor(AppLanguage language, const QString& key)
{
    for (const VideoText& entry : kTexts) {
        // The comparison is exact and case-sensitive: "Button" does not find "button".
        if (key != QLatin1String(entry.key))
            continue;
        // The enum value is the column: 0 gives English and 6 German, so "shrink" with 6 yields
        // "Minimieren". Reordering the enum means reordering every row.
        const auto index = std::size_t(language);
        // A language value past the last column becomes a null pointer here instead of an
        // out-of-bounds read.
        const char* text = index < entry.texts.size() ? entry.texts[index] : nullptr;
        // Null and the empty string both fall back to column 0, so that column must be filled in
        // for every row.
        return QString::fromUtf8(text != nullptr && *text != '\0' ? text : entry.texts[0]);
    }
    // An unknown key comes back unchanged, which makes a typo visible on screen.
    return key;
}

QString gameVideoText(const AppState& state, const QString& key)
{
    return gameVideoTextFor(state.config().language(), key);
}

} // namespace kavo

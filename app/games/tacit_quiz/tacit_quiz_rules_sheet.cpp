// The quiz's rules sheet and its pictures.
#include "games/tacit_quiz/tacit_quiz_rules_sheet.h"

#include "games/shell/board_rules_pages.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "verad/verad_color.h"
#include "verad/verad_overlay_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace kavo::tacit {
namespace {

// One text of the sheet in nine languages. A column number from gameTextColumn is used directly as
// the index into texts, so the two orders must stay the same; a swapped pair would show one
// language to readers of another.
struct TacitRulesRow {
    // A page id plus "_t" for its title or "_b" for its body. tacitRulesPages puts these keys
    // together at run time, so a misspelt key still compiles and the sheet shows the key itself
    // instead of text.
    const char* key;
    // A tenth language needs this size and the limit in tacitRulesTextFor raised together. A row
    // with too few texts still compiles, and its missing entries are null pointers.
    std::array<const char*, 9> texts; // en, zh, ja, ko, es, fr, de, pt, ru
};

// The sheet's own table: titles and paragraphs (paragraphs parted by a blank line).
constexpr std::array<TacitRulesRow, 8> tacitRulesRows{{
    {"modes_t",
     {"Two ways to play", "两种玩法", "2つの遊び方", "두 가지 방법", "Dos formas de jugar", "Deux façons de jouer", "Zwei Spielarten",
      "Duas formas de jogar", "Два способа игры"}},
    {"modes_b",
     {"In sync: everyone answers for themselves. When two people pick the same option, that’s a match – the more matches, the higher your sync.\n\nGuess them: each question is about one person. They answer honestly; everyone else guesses what they picked and scores a point for each right guess.",
      "默契模式：每个人按自己的想法作答。两个人选了同一个选项就算一次默契——默契越多，同步率越高。\n\n猜猜TA：每道题围绕一个人。TA 如实作答，其他人猜 TA 选了什么，每猜对一次得一分。",
      "シンクロ：みんなが自分の答えを選びます。2人が同じ選択肢を選べば一致——一致が多いほどシンクロ率が上がります。\n\n当てっこ：各問題は1人についての質問です。その人は正直に答え、他の人はその答えを予想し、当たるたびに1点。",
      "싱크: 모두 자기 답을 고릅니다. 두 사람이 같은 답을 고르면 일치 — 일치가 많을수록 싱크가 높아집니다.\n\n맞혀 보기: 각 질문은 한 사람에 관한 것입니다. 그 사람은 솔직하게 답하고, 나머지는 그 답을 맞히며 맞힐 때마다 1점을 얻습니다.",
      "En sintonía: cada uno responde por sí mismo. Cuando dos personas eligen la misma opción, hay coincidencia: cuantas más coincidencias, más sintonía.\n\nAdivínalo: cada pregunta trata de una persona. Esa persona responde con sinceridad; los demás adivinan qué eligió y ganan un punto por cada acierto.",
      "En phase : chacun répond pour soi. Quand deux personnes choisissent la même option, c’est un accord – plus il y en a, plus votre synchro monte.\n\nDevine-le : chaque question porte sur une personne. Elle répond sincèrement ; les autres devinent son choix et marquent un point par bonne réponse.",
      "Im Einklang: Alle antworten für sich. Wählen zwei dieselbe Option, ist das ein Treffer – je mehr Treffer, desto höher euer Gleichklang.\n\nErrate sie: Jede Frage dreht sich um eine Person. Sie antwortet ehrlich; alle anderen raten ihre Wahl und bekommen für jeden richtigen Tipp einen Punkt.",
      "Em sintonia: cada um responde por si. Quando duas pessoas escolhem a mesma opção, há uma coincidência – quanto mais coincidências, maior a sintonia.\n\nAdivinhe: cada pergunta é sobre uma pessoa. Ela responde com sinceridade; os outros adivinham a escolha e ganham um ponto por acerto.",
      "В унисон: каждый отвечает сам за себя. Если двое выбрали один вариант — это совпадение; чем больше совпадений, тем выше синхронность.\n\nУгадай: каждый вопрос — об одном человеке. Он отвечает честно, остальные угадывают его выбор и получают очко за каждое попадание."}},
    {"pace_t",
     {"Together, or anytime", "一起答，或随时答", "いっしょに、またはいつでも", "함께, 또는 언제든", "Juntos, o cuando quieras", "Ensemble, ou quand vous voulez",
      "Gemeinsam oder jederzeit", "Juntos, ou quando quiser", "Вместе или когда угодно"}},
    {"pace_b",
     {"Together now: everyone answers at the same time – 20 seconds per question – and each one is revealed straight away. Tap “Next” when you’re ready; after 5 seconds the next question comes anyway.\n\nAnytime: answer within 24 hours at your own pace. The answers are revealed together once everyone has finished, or when the host reveals early (at least 2 must be done).",
      "现在一起：所有人同时作答——每题 20 秒——每题答完立即揭晓。准备好就点“下一题”；5 秒后下一题也会自动出现。\n\n随时作答：24 小时内按自己的节奏作答。所有人答完后一起揭晓，或由房主提前揭晓（至少 2 人答完）。",
      "いま一緒に：全員が同時に答えます——1問20秒——答えはすぐに公開。準備ができたら「次へ」を。5秒たつと次の問題が自動で出ます。\n\nいつでも：24時間以内に自分のペースで答えます。全員が終わるか、ホストが早めに公開すると（2人以上の回答が必要）まとめて公開されます。",
      "지금 함께: 모두 동시에 답합니다 — 문제당 20초 — 답은 바로 공개됩니다. 준비되면 “다음”을 누르세요. 5초가 지나면 다음 문제가 나옵니다.\n\n언제든: 24시간 안에 자기 속도로 답합니다. 모두 끝내거나 방장이 일찍 공개하면(최소 2명 완료) 함께 공개됩니다.",
      "Juntos ahora: todos responden a la vez – 20 segundos por pregunta – y cada una se revela al momento. Pulsa «Siguiente» cuando estés listo; a los 5 segundos llega la siguiente igualmente.\n\nCuando quieras: responde en 24 horas a tu ritmo. Las respuestas se revelan juntas cuando todos terminan o cuando el anfitrión revela antes (al menos 2 deben haber terminado).",
      "Ensemble maintenant : tout le monde répond en même temps – 20 secondes par question – et chaque réponse est révélée aussitôt. Touchez « Suivant » quand vous êtes prêt ; après 5 secondes, la question suivante arrive quand même.\n\nQuand vous voulez : répondez sous 24 heures, à votre rythme. Les réponses sont révélées ensemble quand tous ont fini, ou quand l’hôte révèle plus tôt (au moins 2 doivent avoir fini).",
      "Jetzt gemeinsam: Alle antworten gleichzeitig – 20 Sekunden pro Frage – und jede wird sofort aufgedeckt. Tippe auf „Weiter“, wenn du bereit bist; nach 5 Sekunden kommt die nächste Frage trotzdem.\n\nJederzeit: Antworte innerhalb von 24 Stunden in deinem Tempo. Die Antworten werden gemeinsam aufgedeckt, sobald alle fertig sind oder der Gastgeber früher aufdeckt (mindestens 2 müssen fertig sein).",
      "Juntos agora: todos respondem ao mesmo tempo – 20 segundos por pergunta – e cada uma é revelada na hora. Toque em “Próxima” quando estiver pronto; após 5 segundos a próxima pergunta vem mesmo assim.\n\nQuando quiser: responda em 24 horas no seu ritmo. As respostas são reveladas juntas quando todos terminam ou quando o anfitrião revela antes (pelo menos 2 devem ter terminado).",
      "Вместе сейчас: все отвечают одновременно — 20 секунд на вопрос — и ответы сразу открываются. Нажмите «Далее», когда будете готовы; через 5 секунд следующий вопрос придёт сам.\n\nКогда угодно: отвечайте в течение 24 часов в своём темпе. Ответы открываются вместе, когда все закончат или хозяин откроет их раньше (нужно не меньше 2 завершивших)."}},
    {"score_t",
     {"How sync is scored", "同步率怎么算", "シンクロ率の数え方", "싱크 점수 계산", "Cómo se calcula la sintonía", "Comment la synchro est comptée",
      "So wird der Gleichklang gezählt", "Como a sintonia é calculada", "Как считается синхронность"}},
    {"score_b",
     {"Every two people who pick the same option score one match. Sync is the share of matches out of all possible ones – for two people, simply the share of questions you answered alike.\n\nIn Guess them it’s the share of right guesses. A question nobody answered in time counts as no match, and if the person it’s about didn’t answer, it doesn’t count at all.",
      "每两个选了同一选项的人计一次默契。同步率是默契次数占所有可能次数的比例——两个人时，就是答案相同的题目所占比例。\n\n在猜猜TA 中，它是猜对的比例。没人按时作答的题算作没有默契；如果题目主角没作答，这题不计。",
      "同じ選択肢を選んだ2人ごとに一致1回。シンクロ率は、ありうる一致のうち実際の一致の割合——2人なら同じ答えだった問題の割合です。\n\n当てっこでは正解した予想の割合。時間内に誰も答えなかった問題は一致なし、主役が答えなかった問題は数えません。",
      "같은 답을 고른 두 사람마다 일치 1회. 싱크는 가능한 일치 중 실제 일치의 비율 — 두 사람이면 같은 답을 한 문제의 비율입니다.\n\n맞혀 보기에서는 맞힌 추측의 비율입니다. 아무도 제때 답하지 않은 문제는 일치 없음이고, 주인공이 답하지 않은 문제는 세지 않습니다.",
      "Cada dos personas que eligen la misma opción suman una coincidencia. La sintonía es la parte de coincidencias sobre todas las posibles: para dos personas, la parte de preguntas que respondisteis igual.\n\nEn Adivínalo es la parte de aciertos. Una pregunta que nadie respondió a tiempo cuenta como sin coincidencia, y si la persona de la pregunta no respondió, no cuenta.",
      "Chaque paire de personnes ayant choisi la même option compte un accord. La synchro est la part des accords parmi tous les accords possibles – à deux, simplement la part des questions où vous avez répondu pareil.\n\nDans Devine-le, c’est la part des bonnes réponses. Une question sans réponse à temps compte comme sans accord, et si la personne concernée n’a pas répondu, elle ne compte pas.",
      "Je zwei Personen mit derselben Wahl ergeben einen Treffer. Der Gleichklang ist der Anteil der Treffer an allen möglichen – bei zwei Personen einfach der Anteil der gleich beantworteten Fragen.\n\nBei Errate sie ist es der Anteil richtiger Tipps. Eine Frage, die niemand rechtzeitig beantwortet hat, zählt als kein Treffer; hat die betreffende Person nicht geantwortet, zählt sie gar nicht.",
      "Cada duas pessoas que escolhem a mesma opção somam uma coincidência. A sintonia é a parte das coincidências entre todas as possíveis – para duas pessoas, a parte das perguntas respondidas igual.\n\nEm Adivinhe é a parte de acertos. Uma pergunta que ninguém respondeu a tempo conta como sem coincidência e, se a pessoa da pergunta não respondeu, não conta.",
      "Каждая пара, выбравшая один вариант, даёт совпадение. Синхронность — доля совпадений из всех возможных; для двоих это просто доля вопросов, где ответы одинаковы.\n\nВ «Угадай» это доля верных догадок. Вопрос без ответов вовремя считается без совпадения, а если герой вопроса не ответил, вопрос не учитывается."}},
    {"fair_t",
     {"Fair and private", "公平又私密", "公平でプライベート", "공정하고 비밀스럽게", "Justo y privado", "Juste et privé", "Fair und privat", "Justo e privado",
      "Честно и приватно"}},
    {"fair_b",
     {"Nobody sees anyone’s answer before the reveal – only a tick that they’ve answered – and answers can’t be changed.\n\nThe host can add up to 5 questions of their own; everyone sees them exactly as written. Questions come in your language.\n\nLeaving frees your seat and the others carry on. In sync games don’t count as wins or losses; leaving Guess them counts as a loss.",
      "揭晓前谁也看不到别人的答案——只会看到一个已作答的勾——答案也不能修改。\n\n房主最多可以添加 5 道自己的题目，所有人看到的都和写下的一模一样。题目会用你的语言显示。\n\n离开会空出你的座位，其他人继续。默契模式的对局不计胜负；中途离开猜猜TA 记为失败。",
      "公開前は誰の答えも見えません——回答済みのチェックだけ——答えは変更できません。\n\nホストは自分の問題を5問まで追加でき、全員に書かれたとおりに表示されます。問題はあなたの言語で出題されます。\n\n退出すると席が空き、他の人は続けます。シンクロの対戦は勝ち負けに数えず、当てっこを抜けると負けになります。",
      "공개 전에는 누구의 답도 보이지 않습니다 — 답했다는 체크만 — 그리고 답은 바꿀 수 없습니다.\n\n방장은 자기 질문을 5개까지 추가할 수 있고, 모두에게 쓴 그대로 보입니다. 질문은 당신의 언어로 나옵니다.\n\n나가면 자리가 비고 나머지는 계속합니다. 싱크 게임은 승패에 들어가지 않고, 맞혀 보기에서 나가면 패배로 셉니다.",
      "Nadie ve la respuesta de nadie antes de revelarla – solo una marca de que ya respondió – y las respuestas no se pueden cambiar.\n\nEl anfitrión puede añadir hasta 5 preguntas propias; todos las ven tal como se escribieron. Las preguntas llegan en tu idioma.\n\nSalir libera tu asiento y los demás siguen. Las partidas En sintonía no cuentan como victorias ni derrotas; salir de Adivínalo cuenta como derrota.",
      "Personne ne voit la réponse des autres avant la révélation – seulement une coche indiquant qu’ils ont répondu – et les réponses ne peuvent pas être changées.\n\nL’hôte peut ajouter jusqu’à 5 questions à lui ; tout le monde les voit exactement telles qu’écrites. Les questions arrivent dans votre langue.\n\nPartir libère votre place et les autres continuent. Les parties En phase ne comptent ni comme victoire ni comme défaite ; quitter Devine-le compte comme une défaite.",
      "Niemand sieht eine Antwort vor dem Aufdecken – nur ein Häkchen, dass geantwortet wurde – und Antworten lassen sich nicht ändern.\n\nDer Gastgeber kann bis zu 5 eigene Fragen hinzufügen; alle sehen sie genau so, wie sie geschrieben wurden. Die Fragen kommen in deiner Sprache.\n\nWer geht, macht seinen Platz frei, und die anderen spielen weiter. Spiele im Einklang zählen nicht als Sieg oder Niederlage; Errate sie zu verlassen zählt als Niederlage.",
      "Ninguém vê a resposta de ninguém antes da revelação – só um sinal de que já respondeu – e as respostas não podem ser alteradas.\n\nO anfitrião pode adicionar até 5 perguntas próprias; todos as veem exatamente como foram escritas. As perguntas vêm no seu idioma.\n\nSair libera o seu lugar e os outros continuam. Partidas Em sintonia não contam como vitória nem derrota; sair de Adivinhe conta como derrota.",
      "До раскрытия никто не видит чужих ответов — только отметку, что человек ответил, — и ответы нельзя изменить.\n\nХозяин может добавить до 5 своих вопросов; все видят их ровно так, как они написаны. Вопросы приходят на вашем языке.\n\nЕсли выйти, место освободится, а остальные продолжат. Игры «В унисон» не считаются победой или поражением; выход из «Угадай» засчитывается как поражение."}},
}};

// A demo player: the letter in white on a gradient from the colour lightened 30 % to the colour.
class TacitDemoFace final : public QWidget {
public:
    // Sets no size of its own, so the widget or layout that holds the face decides how large it
    // is.
    TacitDemoFace(QChar letter, QRgb color, QWidget* parent) : QWidget(parent), letter_(letter), color_(color) {}

protected:
    // Fills the whole rectangle with square corners. Any round outline has to come from the widget
    // around it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from corner to corner of the current rectangle and is made anew at
        // each paint, so it fits after a resize.
        QLinearGradient fill(rect().topLeft(), rect().bottomRight());
        fill.setColorAt(0, QColor::fromRgba(veradLerp(color_, 0xFFFFFFFF, 0.3)));
        fill.setColorAt(1, QColor::fromRgba(color_));
        painter.fillRect(rect(), fill);
        QFont font = painter.font();
        // The letter keeps this pixel size whatever the size of the face, so a much smaller or
        // larger face needs another value here.
        font.setPixelSize(15);
        font.setWeight(QFont::ExtraBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString(letter_));
    }

private:
    QChar letter_;
    QRgb color_;
};

// Dresses a made-up player as a real seat, so that the pictures can use the same TacitAvatar as a
// seat would. The name is the letter itself, and the second member is a factory: each call makes a
// new face owned by the parent it is given.
GameSeatInfo tacitDemo(char letter, QRgb color)
{
    const QChar shown = QLatin1Char(letter);
    // The letter and colour are captured by value because the factory is returned and runs after
    // this function's locals are gone.
    return GameSeatInfo{QString(shown), [shown, color](QWidget* parent) -> QWidget* { return new TacitDemoFace(shown, color, parent); }};
}

// The player must be 0, 1 or 2, as the number indexes the colours without a check. A fourth demo
// player needs a fourth colour first.
GameSeatInfo tacitDemoOf(int player)
{
    // Opaque colours that stay the same in the light and the dark theme, so a player is
    // recognisable from one picture to the next.
    constexpr std::array<QRgb, 3> colors{0xFF5B57E0, 0xFFE76F51, 0xFF2A9D8F};
    // Player 2, for example, gives 'A' + 2 = 'C' and the last colour, 0xFF2A9D8F. The sum is an
    // int, hence the conversion back to char.
    return tacitDemo(char('A' + player), colors[std::size_t(player)]);
}

// The picture's box: the page theme's tint, corner radius 18.
class TacitRulesBox final : public QWidget {
public:
    // Keeps its own copy of the hue, so the box does not depend on how long the caller's object
    // lives.
    TacitRulesBox(TacitHue hue, QWidget* parent) : QWidget(parent), hue_(hue) {}

protected:
    // The theme's tokens are read at each paint rather than stored, so a repaint after a theme
    // change picks up the new colours.
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(hue_.soft(t.surfaceRaised, t.isDark() ? 0.12 : 0.08)), 18);
    }

private:
    TacitHue hue_;
};

// A card of a player's answer: the avatar with its badge over the answer's icon, in a bordered box.
class TacitRulesCard final : public QWidget {
public:
    // The player goes to tacitDemoOf and so must be 0 to 2. An empty border means the thin line in
    // the theme's colour; a given one marks the card as special. An empty badge is passed on to
    // the avatar as it is.
    TacitRulesCard(int player, TacitIcon icon, const TacitHue& hue, std::optional<QRgb> border, std::optional<TacitBadge> badge, QWidget* parent)
        : QWidget(parent), border_(border)
    {
        // Only the width is fixed; the height follows from the avatar, the icon and the spacing.
        // Three cards with two gaps of 8 need 3 × 96 + 16 = 304 pixels, and the box's side margins
        // bring that to 324.
        setFixedWidth(96);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        column->addWidget(new TacitAvatar(tacitDemoOf(player), 26, false, std::nullopt, badge, this), 0, Qt::AlignLeft);
        // The colour function can be called after this constructor has returned, so it captures a
        // copy of the hue and not the reference parameter.
        const TacitHue shown = hue;
        column->addWidget(tacitIconView(icon, 34, [shown](const VeradTokens& t) { return shown.ink(t.isDark()); }, this), 0,
                          Qt::AlignHCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A marked card gets a 2 pixel stroke, others 1 pixel. The inset of the rectangle below is
        // worked out from this width.
        const double width = border_ ? 2 : 1;
        painter.setPen(QPen(QColor::fromRgba(border_.value_or(t.line)), width));
        painter.setBrush(QColor::fromRgba(t.surface));
        // A stroke lies half on each side of its path, so the path is moved in by half the width.
        // On a 96 pixel card with a 2 pixel stroke it runs from 1 to 95 and the ink covers exactly
        // 0 to 96; without the inset the outer half would be cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
    }

private:
    std::optional<QRgb> border_;
};

// A disc filled with the theme's gradient or a tint, with an icon in its middle.
class TacitRulesDisc final : public QWidget {
public:
    // The gradient flag decides two things that must fit together: the fill in paintEvent and the
    // icon's colour here. A gradient disc has a white icon, a tinted one an icon in the hue's ink.
    TacitRulesDisc(TacitHue hue, double size, bool gradient, TacitIcon icon, double iconSize, QWidget* parent)
        : QWidget(parent), hue_(hue), gradient_(gradient)
    {
        // Equal sides make the ellipse in paintEvent a circle. A fraction in the size is cut off,
        // not rounded.
        setFixedSize(int(size), int(size));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        const TacitHue shown = hue;
        // The lambda is wrapped in TacitRole because both arms of the conditional need a common
        // type, which a bare lambda does not offer.
        layout->addWidget(tacitIconView(icon, iconSize,
                                            gradient ? tacitFixed(0xFFFFFFFF) : TacitRole([shown](const VeradTokens& t) { return shown.ink(t.isDark()); }),
                                            this),
                          0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw a dark outline around the disc.
        painter.setPen(Qt::NoPen);
        // The gradient spans the disc's full rectangle; the tint is mixed with the theme's
        // surface, so it changes along with the theme.
        if (gradient_) painter.setBrush(hue_.gradient(t.isDark(), QRectF(rect())));
        else painter.setBrush(QColor::fromRgba(hue_.soft(t.surface, 0.2)));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    TacitHue hue_;
    bool gradient_;
};

// Adds an empty row to the column, which then owns it. The centring itself comes from the callers:
// they put a stretch at both ends, and a row without them would not be centred.
QHBoxLayout* tacitCentredRow(QVBoxLayout* into)
{
    auto* row = new QHBoxLayout();
    // With the default spacing removed, the gaps are exactly those the callers add with
    // addSpacing.
    row->setSpacing(0);
    into->addLayout(row);
    return row;
}

// Maps a page id to the name of the quiz theme that colours its picture. "fair" has no line of its
// own and takes the last return, as would a new page until it gets one.
const char* tacitPageTheme(const QString& page)
{
    if (page == u"modes") return "couple";
    if (page == u"pace") return "friends";
    if (page == u"score") return "bestie";
    return "general";
}

} // namespace

// The order here is the order of the pages in the sheet. A new id also needs its "_t" and "_b"
// rows in the table and a branch in tacitRulesPicture, which otherwise draws the "fair" picture
// for it.
const QStringList& tacitRulesPageIds()
{
    // A constant list, built once.
    static const QStringList ids{QStringLiteral("modes"), QStringLiteral("pace"), QStringLiteral("score"), QStringLiteral("fair")};
    return ids;
}

// Looks the text up by exact key in the sheet's own table. It takes the language as an argument,
// so it works without a widget; tacitRulesText adds the widget's language.
QString tacitRulesTextFor(QStringView language, const QString& key)
{
    const int column = gameTextColumn(language);
    // A plain search is enough for eight rows. A column outside 0 to 8 falls back to column 0,
    // English: -1 gives "Two ways to play" for "modes_t", while 2 gives the Japanese title.
    for (const TacitRulesRow& row : tacitRulesRows)
        if (key == QLatin1String(row.key)) return QString::fromUtf8(row.texts[std::size_t(column >= 0 && column < 9 ? column : 0)]);
    // An unknown key comes back unchanged, so a missing row shows up on the sheet as its key and
    // not as an empty space.
    return key;
}

// The language is read once, at the call. Text already placed in a page does not change with a
// later language switch; the pages have to be built again.
QString tacitRulesText(const QWidget* context, const QString& key) { return tacitRulesTextFor(gameLanguageOf(context), key); }

RulesSheetOptions tacitRulesOptions() { return boardRulesOptions(0.82, 460, 720); }

// Builds one page's picture out of live widgets, not an image, so it follows the theme. The parent
// may be null, as in tacitRulesPages; the caller then has to see to the ownership. The box or a
// widget inside it is the parent of everything created here, so deleting the box deletes it all.
QWidget* tacitRulesPicture(const QString& page, QWidget* parent)
{
    // The reference is good for this function only as far as it relies on it; lambdas that stay
    // behind in widgets take a copy instead.
    const TacitHue& hue = tacitHue(tacitPageTheme(page));
    auto* box = new TacitRulesBox(hue, parent);
    // The name ends in the page id, for example "tacit-rules-picture-modes", so each picture can
    // be found by page.
    box->setObjectName(QStringLiteral("tacit-rules-picture-") + page);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 16, 10, 16);
    column->setSpacing(12);
    // These two are functions and not fixed colours, so the badges that use them can take the
    // current theme's tokens.
    const auto muted = [](const VeradTokens& t) { return t.inkMuted; };
    const auto positive = [](const VeradTokens& t) { return t.positive; };
    if (page == u"modes") {
        // The upper row shows a match: players A and B hold the same answer icon, and both borders
        // have the colour of the heart between them.
        QHBoxLayout* same = tacitCentredRow(column);
        same->addStretch(1);
        same->addWidget(new TacitRulesCard(0, TacitIcon::chat, hue, 0xFFFF4F81, std::nullopt, box));
        same->addSpacing(8);
        same->addWidget(tacitIconView(TacitIcon::heart, 28, tacitFixed(0xFFFF4F81), box), 0, Qt::AlignVCenter);
        same->addSpacing(8);
        same->addWidget(new TacitRulesCard(1, TacitIcon::chat, hue, 0xFFFF4F81, std::nullopt, box));
        same->addStretch(1);
        // The lower row shows the guessing mode. Player A, with the star and the gold border, is
        // the one the question is about; B picked the same icon and gets the check, C another one
        // and gets the cross. By the sheet's scoring that is one right guess out of two.
        QHBoxLayout* guess = tacitCentredRow(column);
        guess->addStretch(1);
        guess->addWidget(new TacitRulesCard(0, TacitIcon::party, hue, 0xFFFFC94D, TacitBadge{TacitIcon::star, tacitFixed(0xFFF2A900), 18}, box));
        guess->addSpacing(8);
        guess->addWidget(new TacitRulesCard(1, TacitIcon::party, hue, std::nullopt, TacitBadge{TacitIcon::check, positive, 18}, box));
        guess->addSpacing(8);
        guess->addWidget(new TacitRulesCard(2, TacitIcon::sparkles, hue, std::nullopt, TacitBadge{TacitIcon::cross, muted, 18}, box));
        guess->addStretch(1);
    } else if (page == u"pace") {
        QHBoxLayout* row = tacitCentredRow(column);
        const TacitHue shown = hue;
        // Captures by reference, which holds because it is called only within this branch. Each
        // call puts a stretch before its cell and the line after the last call adds the closing
        // one, so two cells end up with three equal gaps.
        const auto labelled = [&](QWidget* picture, const char* key) {
            auto* cell = new QVBoxLayout();
            cell->setSpacing(8);
            cell->addWidget(picture, 0, Qt::AlignHCenter);
            // The label comes from tacitText and not from this sheet's table, which has no
            // "pace_live" or "pace_async" row; tacitRulesText would return the bare key.
            cell->addWidget(tacitLabel(tacitText(box, QString::fromLatin1(key)), TacitTextStyle{14, 700}, box, 1, Qt::AlignHCenter));
            row->addStretch(1);
            row->addLayout(cell);
        };
        // The ring stands at 14000 of 20000, which is 70 percent. The total agrees with the 20
        // seconds per question named in the "pace_b" text, so change both together.
        labelled(new TacitTimerRing(14000, 20000, [shown](const VeradTokens& t) { return shown.ink(t.isDark()); }, std::nullopt, 76, true, box),
                 "pace_live");
        // The same 76 as the ring beside it, so that the two pictures and the labels under them
        // line up.
        labelled(new TacitRulesDisc(hue, 76, true, TacitIcon::mail, 38, box), "pace_async");
        row->addStretch(1);
    } else if (page == u"score") {
        // The score ring is a child of this background and sits in its layout, so the background
        // grows with the ring plus the margins.
        auto* hero = new TacitHeroBackground(hue, 22, box);
        auto* inside = new QVBoxLayout(hero);
        inside->setContentsMargins(36, 14, 36, 14);
        inside->addWidget(new TacitScoreRing(80, 120, tacitText(box, QStringLiteral("result_sync")), false, hero), 0, Qt::AlignCenter);
        // The alignment keeps the background at its preferred width in the middle; without it the
        // layout would stretch it across the box.
        column->addWidget(hero, 0, Qt::AlignHCenter);
    } else {
        QHBoxLayout* row = tacitCentredRow(column);
        row->addStretch(1);
        // Runs through the three players tacitDemoOf knows. The 6 pixels on both sides of a face
        // make 12 between neighbours, and the extra 10 after the loop make 16 before the lock.
        for (int player = 0; player < 3; ++player) {
            row->addSpacing(6);
            row->addWidget(new TacitAvatar(tacitDemoOf(player), 40, true, std::nullopt, std::nullopt, box), 0, Qt::AlignVCenter);
            row->addSpacing(6);
        }
        row->addSpacing(10);
        // The false asks for the tinted disc, whose icon is in the hue's ink, so the lock looks
        // quieter than the gradient disc of the "pace" page.
        row->addWidget(new TacitRulesDisc(hue, 52, false, TacitIcon::lock, 28, box), 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    return box;
}

// Makes the pages anew on every call, in the order of tacitRulesPageIds. The pictures have no
// parent yet, so whoever receives the vector must take them over or delete them.
std::vector<RulesPage> tacitRulesPages(QWidget* context)
{
    std::vector<RulesPage> pages;
    for (const QString& id : tacitRulesPageIds()) {
        // For "pace" this joins the text of "pace_t", the picture for "pace" and the text of
        // "pace_b".
        pages.push_back(RulesPage{tacitRulesText(context, id + QStringLiteral("_t")), tacitRulesPicture(id, nullptr),
                                  tacitRulesText(context, id + QStringLiteral("_b"))});
    }
    return pages;
}

// A QCoro task starts running at once, so the sheet is built and handed to the overlay host before
// the caller gets the task back. The task finishes when the one returned by open does. The context
// must be a widget for which an overlay host can be found.
QCoro::Task<void> showTacitRules(QWidget* context)
{
    auto* sheet = new RulesSheetFrame(context, tacitRulesPages(context), tacitRulesOptions());
    sheet->setObjectName(QStringLiteral("tacit-rules"));
    // The result of the sheet is dropped. Nothing after the wait touches the context or the sheet,
    // so this function does not need either of them to be alive when it resumes.
    auto task = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(task);
}

} // namespace kavo::tacit

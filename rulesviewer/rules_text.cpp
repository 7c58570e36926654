/*
 * Builds the text of the rules window as one string, the lines held in a static list that is
 * filled on the first call and joined anew on each.
 */
#include "rulesviewer/rules_text.h"

#include <QStringList>

QString rulesText() {
    // Lines 8 and 15 hold one ideographic space: they look empty but are not.
    static const QStringList lines = {
        QStringLiteral("Torvella v1.0"),
        QStringLiteral("________________________________________"),
        QStringLiteral("●遊戲簡介＆遊戲規則"),
        QStringLiteral(
            "顧名思義這個遊戲是麻將的規則但是用象棋來玩的，由於象棋的棋子沒有麻將那麼多，"
            "所以象棋麻將的規則也就跟麻將有些差別，不過大致上玩法是相同的，"
            "現在就來說明一下象棋麻將的規則："),
        QStringLiteral("手上的五張牌中，要配成三張＋二張才能胡牌"),
        QStringLiteral("三張：將士象，車馬包，帥士相，硨傌炮，兵兵兵，卒卒卒"),
        QStringLiteral("二張：將帥或其他兩張一樣的"),
        QStringLiteral("\u3000"),
        QStringLiteral("●功能說明"),
        QStringLiteral("開新棋局：中斷目前的棋局，重開一個新的棋局"),
        QStringLiteral("遊戲設定：設定玩家的名字和電腦的名字"),
        QStringLiteral("排行榜：列出每個人的分數排行"),
        QStringLiteral("輔助說明：你現在在看的這個就是了"),
        QStringLiteral("關於Torvella：列出程式版權宣告方面的資料"),
        QStringLiteral("\u3000"),
        QStringLiteral("●移除程式"),
        QStringLiteral("若想移除程式的時候請使用\"控制台\"裡的\"新增/移除程式\"將程式移除"),
    };
    const QString crlf = QStringLiteral("\r\n");
    // The join puts 16 breaks between the 17 lines and the four added make 20, so splitting at CR
    // LF gives 21 parts, the last four empty.
    return lines.join(crlf) + crlf.repeated(4);
}

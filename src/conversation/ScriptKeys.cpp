#include "conversation/ScriptKeys.h"

#include <algorithm>
#include <cstdio>

#include "conversation/ScriptTables.h"

namespace conversation {

std::string scriptKey(const char* pattern, int playerGender, int contact) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, scriptLetter(playerGender), contact);
    return buffer;
}

std::vector<ScriptKeyShape> scriptKeyShapes(int playerGender) {
    std::vector<ScriptKeyShape> shapes;
    for (const char* key : kProfileKeys) shapes.push_back({key, {2, kContactCount}});
    shapes.push_back({kTalkNameKey, {2, kContactCount}});
    shapes.push_back({kReceiveMessageKey, {}});

    const StoryTables& tables = storyTables(playerGender);
    for (int contact = 0; contact < kContactCount; ++contact) {
        const int count = tables.questionCounts[contact];
        shapes.push_back({scriptKey(kQuestionKey, playerGender, contact), {count}});
        shapes.push_back({scriptKey(kAnswerKey, playerGender, contact), {count - 1, kAnswerCount}});

        // Only the copies that survive count: a slot written twice keeps the later source.
        const MailTextShape mail = mailTextShape(playerGender, contact);
        if (mail.count == 0) continue;
        int lineSource[kMailLineCount];
        int replySource[kMailReplyCount];
        std::fill(std::begin(lineSource), std::end(lineSource), -1);
        std::fill(std::begin(replySource), std::end(replySource), -1);
        for (int i = 0; i < mail.count; ++i) {
            const MailCopy& copy = mail.copies[i];
            int* slot = copy.array == MailArray::Lines ? &lineSource[copy.targetIndex]
                                                        : &replySource[copy.targetIndex];
            *slot = copy.sourceIndex;
        }
        const int lines = *std::max_element(std::begin(lineSource), std::end(lineSource)) + 1;
        const int replies = *std::max_element(std::begin(replySource), std::end(replySource)) + 1;
        shapes.push_back({scriptKey(kMailLinesKey, playerGender, contact), {lines}});
        shapes.push_back({scriptKey(kMailRepliesKey, playerGender, contact), {replies}});
    }
    return shapes;
}

}  // namespace conversation

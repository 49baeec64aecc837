import QtQuick
import Quarn

// An author's avatar: the signed-in user always with their current nickname and avatar,
// anybody else with the avatar and name given.
UserAvatar {
    id: author
    property var authorAvatar: null
    property string authorName: ""
    // Reads the signed-in user's id so the card follows a change of user.
    readonly property var card: UserInfoController.userId !== undefined
                                ? UserInfoController.resolveCard(authorAvatar, authorName, userId) : ({})
    avatar: card.avatar ? card.avatar
                        : (typeof authorAvatar === "string" && userId !== UserInfoController.userId ? authorAvatar : null)
    name: card.name !== undefined ? card.name : authorName
}

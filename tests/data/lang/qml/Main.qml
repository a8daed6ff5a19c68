// tallyfox: type=415 total=13 code=9 comment=4 mixed=1 blank=1
import QtQuick

Rectangle {
    width: 200; height: 100
    /* Shown in the
       middle */
    Text {
        text: "Hello // Qt" // label
        color: 'red'
        property string tpl: `w=${parent.width} \`px\``
    }
}

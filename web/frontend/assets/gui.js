// Shows or hides the element with the given id as a check box is ticked.
function doOnOff(control, id) {
    var element = document.getElementById(id);
    if (!element) return;
    element.style.display = control.checked ? "block" : "none";
}

// The reverse: hides the element while the box is ticked.
function doRevOnOff(control, id) {
    var element = document.getElementById(id);
    if (!element) return;
    element.style.display = control.checked ? "none" : "block";
}

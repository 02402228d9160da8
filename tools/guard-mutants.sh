#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mutation probe of the input guard: applies each mutant below to a copy of
# the sources, builds the guard's tests and runs them, and prints whether a
# test failed (killed) or none did (SURVIVED). A guard rule that can be
# changed while every test passes has no test.
#
#   tools/guard-mutants.sh [--x11] [MUTANT...]
#
# Runs every mutant unless some are named. tst_guardrules, tst_inputguard
# and tst_inputguard_records run on the offscreen platform; with --x11 the
# mutants of the toolkit's side (inputguard.cpp) also run tst_x11_gestures,
# tst_x11_program and tst_x11_typing on a display of their own. The copy
# and its build live in a temporary folder, or in $GUARD_MUTANTS_DIR
# (kept, for a faster second run). Ends with status 1 when a mutant
# survived.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
x11=0
if [ "${1:-}" = --x11 ]; then
    x11=1
    shift
fi

R=src/app/guardrules.cpp
I=src/app/inputguard.cpp
nl=$'\n'
# id, file, the text as it stands (exactly once), what the mutant makes of it.
mutants=(
    backtab "$R" "    case Qt::Key_Backtab:$nl" ""
    enter "$R" "    case Qt::Key_Enter:$nl" ""
    hold200 "$I" "QGuiApplication::styleHints()->mouseDoubleClickInterval() : holdMs" "200 : holdMs"
    hold1000 "$I" "QGuiApplication::styleHints()->mouseDoubleClickInterval() : holdMs" "1000 : holdMs"
    tooltip "$I" "e.tooltip = window->windowType() == Qt::ToolTip;" "e.tooltip = false;"
    onview "$I" "e.onView = static_cast<QWindow *>(watched)->isExposed();" "e.onView = true;"
    notcommand "$R" "toTextBox && !isCommand(e) && m_typing.contains(id)" "toTextBox && m_typing.contains(id)"
    totextbox "$R" "toTextBox && !isCommand(e) && m_typing.contains(id)" "!isCommand(e) && m_typing.contains(id)"
    autorepeat "$I" "e.autoRepeat = event.isAutoRepeat();" "e.autoRepeat = false;"
    scancode "$I" "e.scanCode = event.nativeScanCode();" "e.scanCode = 0;"
    droppedremove "$R" "        m_droppedPresses.remove(id);$nl" ""
    sum "$R" "std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()))" \
        "std::abs(a.x() - b.x()) + std::abs(a.y() - b.y())"
    actedwindow "$R" "= e.window == m_actedWindow && clicks(m_actedKind)" "= clicks(m_actedKind)"
    composedkind "$I" "e.controlKind = controlKind(watched);" "e.controlKind = GuardEvent::Control::Other;"
    elseremove "$R" "        } else {$nl            m_typing.remove(id);$nl        }$nl" "        }$nl"
    releasecontains "$R" "m_releasedTyping = m_typing.remove(id);" "m_releasedTyping = m_typing.contains(id);"
    spacebeforetyping "$R" "return e.key == Qt::Key_Space && !m_typedSinceSwitch;" "return false;"
    tabinbox "$R" "return !movesBetweenBoxes(e);" "return true;"
    tabwithalt "$R" "return !(e.modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))$nl            &&" "return"
    switchforgets "$R" "    m_typedSinceSwitch = false;$nl" ""
    presstypes "$R" "            m_typedSinceSwitch = true;$nl" ""
    composedtypes "$R" "        m_typedSinceSwitch = m_typedSinceSwitch || toTextBox;$nl" ""
    wentwindow "$R" "m_switchedSinceActed && e.window != m_actedWindow;" "m_switchedSinceActed;"
    hiddenawaits "$R" "    else$nl        m_awaitingView.remove(e.window);$nl" ""
)

work=${GUARD_MUTANTS_DIR:-}
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
tree=$work/tree
build=$work/build
mkdir -p "$tree"
# The sources copied where they differ from the copy, stamped now, so that
# nothing built from an earlier state looks newer than its source; a second
# run rebuilds only what changed.
(cd "$root" && git ls-files -z --cached --others --exclude-standard) | while IFS= read -r -d '' f; do
    if ! cmp -s "$root/$f" "$tree/$f"; then
        mkdir -p "$(dirname "$tree/$f")"
        cp --no-preserve=timestamps "$root/$f" "$tree/$f"
    fi
done
cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
targets=(tst_guardrules tst_inputguard tst_inputguard_records tst_x11_gestures tst_x11_program tst_x11_typing)
build_all() { cmake --build "$build" -j"${JOBS:-6}" --target "${targets[@]}" >/dev/null 2>&1; }
build_all || { echo "the sources as they stand do not build" >&2; exit 2; }

survived=0
for ((i = 0; i < ${#mutants[@]}; i += 4)); do
    id=${mutants[i]} file=${mutants[i + 1]} old=${mutants[i + 2]} new=${mutants[i + 3]}
    if [ $# -gt 0 ] && [[ " $* " != *" $id "* ]]; then
        continue
    fi
    found=$(OLD=$old perl -0777 -ne 'print scalar(() = /\Q$ENV{OLD}\E/g)' "$tree/$file")
    if [ "$found" != 1 ]; then
        printf '%-18s its text is in %s %s times, not once\n' "$id" "$file" "$found"
        survived=1
        continue
    fi
    OLD=$old NEW=$new perl -0777 -i -pe 's/\Q$ENV{OLD}\E/$ENV{NEW}/' "$tree/$file"
    killers=()
    if build_all; then
        for t in tst_guardrules tst_inputguard tst_inputguard_records; do
            QT_QPA_PLATFORM=offscreen "$build/tests/$t" >/dev/null 2>&1 || killers+=("$t")
        done
        if [ "$x11" = 1 ] && [ "$file" = "$I" ]; then
            for t in tst_x11_gestures tst_x11_program tst_x11_typing; do
                "$tree/tests/support/run-on-x11.sh" "$build/tests/$t" >/dev/null 2>&1 || killers+=("$t")
            done
        fi
        if [ ${#killers[@]} -gt 0 ]; then
            printf '%-18s killed by %s\n' "$id" "${killers[*]}"
        else
            printf '%-18s SURVIVED\n' "$id"
            survived=1
        fi
    else
        printf '%-18s does not build\n' "$id"
    fi
    cp --no-preserve=timestamps "$root/$file" "$tree/$file"
done
exit "$survived"

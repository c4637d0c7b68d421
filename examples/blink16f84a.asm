; LED on RB0 blinks at about 2 Hz with a 4 MHz crystal (XT).
; Build: gpasm -p16f84a blink16f84a.asm
        #include <p16f84a.inc>
        errorlevel -302         ; bank bits are set by hand
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC

        cblock  0x0C
          count1
          count2
          count3
        endc

        org     0x000
start   bsf     STATUS, RP0
        clrf    TRISB           ; port B outputs
        bcf     STATUS, RP0
        clrf    PORTB
loop    movlw   0x01
        xorwf   PORTB, f        ; toggle RB0
        call    wait250
        goto    loop

; about 250 ms at 1 us per instruction
wait250 movlw   d'2'
        movwf   count3
w3      movlw   d'125'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        decfsz  count3, f
        goto    w3
        return

        end
